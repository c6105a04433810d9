-- Views, an MQT, sequences, types, routines and triggers of the sample schema.
SET search_path = db2inst1;

CREATE VIEW v_emp_dept AS
SELECT e.empno, e.firstnme, e.lastname, e.salary, d.deptno, d.deptname
  FROM employee e LEFT JOIN department d ON d.deptno = e.workdept;
COMMENT ON VIEW v_emp_dept IS 'Employees with their department';

CREATE VIEW v_high_paid AS
SELECT empno, lastname, salary FROM employee WHERE salary > 80000
WITH CASCADED CHECK OPTION;

CREATE VIEW "MixedCaseView" AS SELECT "Id", "Name" FROM "MixedCase";

CREATE VIEW "社員一覧" AS
SELECT s."社員番号", s."氏名", d.deptname AS "部署名"
  FROM "社員" s LEFT JOIN department d ON d.deptno = s."部署";
COMMENT ON VIEW "社員一覧" IS '部署名付きの社員一覧';

-- A materialized query table.
CREATE MATERIALIZED VIEW mq_dept_salary AS
SELECT workdept, count(*) AS headcount, sum(salary) AS total_salary
  FROM employee GROUP BY workdept;
COMMENT ON MATERIALIZED VIEW mq_dept_salary IS 'Salary totals per department';

CREATE SEQUENCE order_seq AS integer START WITH 1000 INCREMENT BY 10 CACHE 20;
COMMENT ON SEQUENCE order_seq IS 'Order numbers';
CREATE SEQUENCE ticket_seq AS bigint START WITH 1 MINVALUE 1 MAXVALUE 999 CYCLE CACHE 1;
SELECT nextval('order_seq'), nextval('order_seq');

-- A distinct type and a structured type.
CREATE DOMAIN money_amount AS decimal(15, 2) CHECK (VALUE >= 0);
COMMENT ON DOMAIN money_amount IS 'Non-negative amount of money';
CREATE TYPE address AS (street varchar(60), city varchar(40), zip char(7));
COMMENT ON TYPE address IS 'Postal address';

CREATE TABLE customer (
  cust_id   integer GENERATED ALWAYS AS IDENTITY,
  name      varchar(60) NOT NULL,
  credit    money_amount DEFAULT 0,
  CONSTRAINT pk_customer PRIMARY KEY (cust_id),
  CONSTRAINT uq_customer_name UNIQUE (name)
);
INSERT INTO customer (name, credit) VALUES ('ACME Corp.', 10000), ('Globex', 2500.50), ('株式会社サンプル', 0);

-- Functions: scalar SQL, scalar PL/pgSQL and a table function.
CREATE FUNCTION fn_fullname(first varchar, last varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE
RETURN first || ' ' || last;
COMMENT ON FUNCTION fn_fullname(varchar, varchar) IS 'First and last name';

CREATE FUNCTION fn_dept_count(dept char(3)) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  n integer;
BEGIN
  SELECT count(*) INTO n FROM db2inst1.employee WHERE workdept = dept;
  RETURN n;
END $$;

CREATE FUNCTION fn_emps_in(dept char(3))
RETURNS TABLE (empno char(6), lastname varchar(15), salary decimal(9, 2))
LANGUAGE sql STABLE AS $$
  SELECT e.empno, e.lastname, e.salary FROM db2inst1.employee e WHERE e.workdept = dept ORDER BY e.empno
$$;

-- Procedures with IN, OUT and INOUT parameters.
CREATE PROCEDURE sp_raise_salary(IN dept char(3), IN pct decimal(5, 2), OUT updated integer)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE db2inst1.employee SET salary = salary * (1 + pct / 100) WHERE workdept = dept;
  GET DIAGNOSTICS updated = ROW_COUNT;
END $$;
COMMENT ON PROCEDURE sp_raise_salary(char, decimal, integer) IS 'Raises the salaries of a department';

CREATE PROCEDURE sp_log(IN msg varchar(200), INOUT counter integer DEFAULT 0)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO db2inst1.audit_log (message) VALUES (msg);
  counter := counter + 1;
END $$;

-- Triggers.
CREATE FUNCTION trg_emp_audit_fn() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO db2inst1.audit_log (message)
  VALUES ('salary of ' || NEW.empno || ' changed from ' || OLD.salary || ' to ' || NEW.salary);
  RETURN NEW;
END $$;

CREATE TRIGGER trg_emp_audit AFTER UPDATE OF salary ON employee
  FOR EACH ROW WHEN (OLD.salary IS DISTINCT FROM NEW.salary) EXECUTE FUNCTION trg_emp_audit_fn();
COMMENT ON TRIGGER trg_emp_audit ON employee IS 'Logs salary changes';

CREATE FUNCTION trg_orders_touch_fn() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_at := localtimestamp;
  RETURN NEW;
END $$;

CREATE TRIGGER trg_orders_touch BEFORE UPDATE ON orders
  FOR EACH ROW EXECUTE FUNCTION trg_orders_touch_fn();

CREATE FUNCTION trg_log_statement_fn() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO db2inst1.audit_log (message) VALUES (TG_OP || ' on ' || TG_TABLE_NAME);
  RETURN NULL;
END $$;

CREATE TRIGGER trg_orders_delete AFTER DELETE ON orders
  FOR EACH STATEMENT EXECUTE FUNCTION trg_log_statement_fn();

-- Aliases of a table and of a sequence (PostgreSQL has none: kept in
-- db2compat.aliases, which TABLES and SEQUENCES show).
INSERT INTO db2compat.aliases (aliasschema, aliasname, base_schema, base_name, for_sequence)
VALUES ('DB2INST1', 'EMP', 'DB2INST1', 'EMPLOYEE', false),
       ('DB2INST1', 'ORDER_NO_ALIAS', 'DB2INST1', 'ORDER_SEQ', true);

-- An MQT stored under upper-case names, as DB2 stores unquoted names: its
-- data query quotes every name.
CREATE SCHEMA "SUMMARY" AUTHORIZATION db2inst1;
CREATE MATERIALIZED VIEW "SUMMARY"."DEPT_SALARY" AS
SELECT workdept AS "WORKDEPT", count(*) AS "HEADCOUNT", sum(salary) AS "TOTAL_SALARY"
  FROM db2inst1.employee GROUP BY workdept;
COMMENT ON MATERIALIZED VIEW "SUMMARY"."DEPT_SALARY" IS 'Salary totals per department (upper-case names)';

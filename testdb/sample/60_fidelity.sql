-- Objects that break the easy equalities of a DB2 catalog, in schema
-- FIDELITY: a table another user owns (OWNER is not the schema), a
-- generated column (with its TYPE 'S' row in SYSCAT.CHECKS), an implicitly
-- hidden column, a row change timestamp, an overloaded function pair, a
-- comment of 252 bytes of Japanese text (DB2 keeps at most 254) and an
-- informational foreign key (NOT ENFORCED, NOT TRUSTED) with an orphan row,
-- and an alias in FIDELITY for a table of another schema.
CREATE SCHEMA fidelity;
GRANT USAGE, CREATE ON SCHEMA fidelity TO appuser;

CREATE TABLE fidelity.priced (
  id       integer       NOT NULL,
  price    decimal(10, 2) NOT NULL,
  total    decimal(12, 2) GENERATED ALWAYS AS (price * 2) STORED,
  note     varchar(20),
  changed  timestamp(6)  NOT NULL DEFAULT localtimestamp,
  CONSTRAINT pk_priced PRIMARY KEY (id),
  CONSTRAINT ck_priced_price CHECK (price >= 0)
);
INSERT INTO fidelity.priced (id, price, note) VALUES (1, 10.50, 'a'), (2, 0, NULL);
ALTER TABLE fidelity.priced OWNER TO appuser;

-- PostgreSQL cannot declare these two: the catalog learns them here.
INSERT INTO db2compat.column_flags (relid, attnum, hidden, rowchange)
SELECT a.attrelid, a.attnum, CASE a.attname WHEN 'note' THEN 'I' ELSE ' ' END, a.attname = 'changed'
  FROM pg_catalog.pg_attribute a
 WHERE a.attrelid = 'fidelity.priced'::regclass AND a.attname IN ('note', 'changed');

-- 84 characters of three bytes each: 252 bytes.
SELECT format('COMMENT ON TABLE fidelity.priced IS %L', repeat('表', 84)) \gexec

CREATE FUNCTION fidelity.twice(n integer) RETURNS integer
LANGUAGE sql IMMUTABLE RETURN n * 2;
CREATE FUNCTION fidelity.twice(s varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE RETURN s || s;

-- The shop in region 99 has no region: its key is informational only.
CREATE TABLE fidelity.region (
  id   integer     NOT NULL,
  name varchar(20),
  CONSTRAINT pk_region PRIMARY KEY (id)
);
INSERT INTO fidelity.region VALUES (1, 'east');
CREATE TABLE fidelity.shop (
  id        integer NOT NULL,
  region_id integer,
  CONSTRAINT pk_shop PRIMARY KEY (id)
);
INSERT INTO fidelity.shop VALUES (1, 1), (2, 99);
ALTER TABLE fidelity.shop ADD CONSTRAINT fk_shop_region FOREIGN KEY (region_id)
  REFERENCES fidelity.region (id) NOT VALID;

INSERT INTO db2compat.aliases (aliasschema, aliasname, base_schema, base_name, for_sequence)
VALUES ('FIDELITY', 'STAFF', 'DB2INST1', 'EMPLOYEE', false);

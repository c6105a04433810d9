-- DB2 catalog compatibility: schemas, helper functions and the DB2 scalar
-- functions that PostgreSQL lacks. Loaded as the bootstrap superuser, whose
-- objects the catalog shows as owned by SYSIBM.
--
-- Names: PostgreSQL folds unquoted names to lower case, DB2 to upper case, so
-- the views show a name that is all lower case in upper case and any other
-- name (created quoted: mixed case, blanks, Japanese) exactly as stored.

-- DB2 has no PUBLIC schema; unqualified names go to the user's own schema.
DROP SCHEMA IF EXISTS public;

CREATE SCHEMA db2compat;
CREATE SCHEMA syscat;
CREATE SCHEMA sysibm;
CREATE SCHEMA sysibmadm;
CREATE SCHEMA sysproc;
COMMENT ON SCHEMA syscat IS 'Catalog views';
COMMENT ON SCHEMA sysibm IS 'System objects';
COMMENT ON SCHEMA sysibmadm IS 'Administrative views';
COMMENT ON SCHEMA sysproc IS 'System procedures and functions';
GRANT USAGE ON SCHEMA db2compat, syscat, sysibm, sysibmadm, sysproc TO PUBLIC;

-- When the catalog was loaded: the creation time of everything older.
CREATE TABLE db2compat.install (installed timestamp(6) NOT NULL);
INSERT INTO db2compat.install VALUES (localtimestamp);

-- Roles without login that stand for operating-system groups (GRANTEETYPE
-- 'G'); other roles without login are DB2 roles ('R'), roles that log on are
-- users ('U').
CREATE TABLE db2compat.os_groups (rolname name PRIMARY KEY);

-- Creation and alteration times, kept by the event triggers below, since
-- PostgreSQL records none.
CREATE TABLE db2compat.objtime (
  classid     oid NOT NULL,
  objid       oid NOT NULL,
  create_time timestamp(6) NOT NULL,
  alter_time  timestamp(6) NOT NULL,
  PRIMARY KEY (classid, objid)
);
GRANT SELECT ON db2compat.install, db2compat.os_groups, db2compat.objtime TO PUBLIC;

-- Column properties PostgreSQL has no syntax for, set by the sample scripts:
-- IMPLICITLY HIDDEN ('I') and row change timestamps.
CREATE TABLE db2compat.column_flags (
  relid     oid NOT NULL,
  attnum    smallint NOT NULL,
  hidden    char(1) NOT NULL DEFAULT ' ',
  rowchange boolean NOT NULL DEFAULT false,
  PRIMARY KEY (relid, attnum)
);
GRANT SELECT, INSERT, DELETE ON db2compat.column_flags TO PUBLIC;

-- The text DB2 would store for an object whose PostgreSQL definition reads
-- differently (a trigger's CREATE TRIGGER with its body, a routine's CREATE
-- statement): SYSCAT.TRIGGERS.TEXT and SYSCAT.ROUTINES.TEXT show it when a
-- row is here, PostgreSQL's own text otherwise. The row goes with its object.
CREATE TABLE db2compat.object_text (
  classid oid NOT NULL,
  objid   oid NOT NULL,
  text    text NOT NULL,
  PRIMARY KEY (classid, objid)
);
GRANT SELECT ON db2compat.object_text TO PUBLIC;

-- Records DB2's text of the trigger schema.name (PostgreSQL names, as stored).
CREATE FUNCTION db2compat.set_trigger_text(sch text, trg text, body text) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO db2compat.object_text
  SELECT 'pg_trigger'::regclass, g.oid, body
    FROM pg_catalog.pg_trigger g
    JOIN pg_catalog.pg_class c ON c.oid = g.tgrelid
    JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
   WHERE n.nspname = sch AND g.tgname = trg
  ON CONFLICT (classid, objid) DO UPDATE SET text = EXCLUDED.text
$$;

-- Records DB2's text of the routine schema.name (every overload of the name).
CREATE FUNCTION db2compat.set_routine_text(sch text, rtn text, body text) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO db2compat.object_text
  SELECT 'pg_proc'::regclass, p.oid, body
    FROM pg_catalog.pg_proc p
    JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
   WHERE n.nspname = sch AND p.proname = rtn
  ON CONFLICT (classid, objid) DO UPDATE SET text = EXCLUDED.text
$$;

-- What DB2 refuses, the test database refuses too, with DB2's message.
CREATE FUNCTION db2compat.reject_non_db2() RETURNS event_trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM pg_event_trigger_ddl_commands() LOOP
    IF r.command_tag = 'CREATE INDEX' AND EXISTS (
         SELECT 1 FROM pg_index i WHERE i.indexrelid = r.objid AND NOT i.indisunique AND i.indnkeyatts < i.indnatts) THEN
      RAISE EXCEPTION 'SQL0109N  The statement or command was not processed because the following clause is not supported in the context where it is used: "INCLUDE".'
        USING ERRCODE = '42601';
    END IF;
    IF r.command_tag = 'COMMENT' AND EXISTS (
         SELECT 1 FROM pg_description d WHERE octet_length(d.description) > 254
            AND d.objoid = r.objid AND d.classoid = r.classid) THEN
      RAISE EXCEPTION 'SQL0102N  The string constant beginning with "%" is too long.',
        (SELECT left(d.description, 20) FROM pg_description d WHERE d.objoid = r.objid AND d.classoid = r.classid
          AND octet_length(d.description) > 254 LIMIT 1)
        USING ERRCODE = '54002';
    END IF;
  END LOOP;
  IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE command_tag = 'GRANT')
     AND EXISTS (SELECT 1 FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) x
                  WHERE c.relkind = 'v' AND x.privilege_type = 'REFERENCES' AND x.grantee <> c.relowner) THEN
    RAISE EXCEPTION 'SQL0104N  The REFERENCES privilege cannot be granted on a view.' USING ERRCODE = '42601';
  END IF;
END $$;

CREATE EVENT TRIGGER db2compat_reject ON ddl_command_end EXECUTE FUNCTION db2compat.reject_non_db2();

CREATE FUNCTION db2compat.note_ddl() RETURNS event_trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  r record;
  t timestamp(6) := clock_timestamp();
BEGIN
  FOR r IN SELECT * FROM pg_event_trigger_ddl_commands() LOOP
    CONTINUE WHEN r.objid IS NULL OR r.objid = 0
               OR r.command_tag IN ('COMMENT', 'GRANT', 'REVOKE', 'ALTER DEFAULT PRIVILEGES');
    IF r.command_tag LIKE 'CREATE%' OR r.command_tag = 'SELECT INTO' THEN
      INSERT INTO db2compat.objtime VALUES (r.classid, r.objid, t, t)
        ON CONFLICT (classid, objid) DO UPDATE SET alter_time = t;
    ELSE
      INSERT INTO db2compat.objtime
        VALUES (r.classid, r.objid, (SELECT installed FROM db2compat.install), t)
        ON CONFLICT (classid, objid) DO UPDATE SET alter_time = t;
    END IF;
  END LOOP;
EXCEPTION WHEN others THEN
  NULL;  -- bookkeeping must never make a DDL statement fail
END $$;

CREATE FUNCTION db2compat.note_drop() RETURNS event_trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  DELETE FROM db2compat.objtime o
   USING pg_event_trigger_dropped_objects() d
   WHERE o.classid = d.classid AND o.objid = d.objid;
  DELETE FROM db2compat.object_text o
   USING pg_event_trigger_dropped_objects() d
   WHERE o.classid = d.classid AND o.objid = d.objid;
EXCEPTION WHEN others THEN
  NULL;
END $$;

CREATE EVENT TRIGGER db2compat_note_ddl ON ddl_command_end EXECUTE FUNCTION db2compat.note_ddl();
CREATE EVENT TRIGGER db2compat_note_drop ON sql_drop EXECUTE FUNCTION db2compat.note_drop();

-- ---------------------------------------------------------------------------
-- Helpers used by the views

-- A PostgreSQL name as DB2 shows it.
CREATE FUNCTION db2compat.ident(n text) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN n = lower(n) THEN upper(n) ELSE n END;

-- A name as it must be written in SQL text shown in the catalog (TEXT
-- columns): plain when DB2 would fold it to itself, else in double quotes.
CREATE FUNCTION db2compat.sqlname(n text) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN n ~ '^[a-z_][a-z0-9_$]*$' THEN upper(n)
            ELSE '"' || replace(n, '"', '""') || '"' END;

-- Schemas that the catalog does not show.
CREATE FUNCTION db2compat.hidden_schema(n name) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN n ~ '^pg_' OR n IN ('information_schema', 'db2compat');

-- Authorization names: PUBLIC for grants to everyone, SYSIBM for the
-- bootstrap superuser that owns the system objects.
CREATE FUNCTION db2compat.authname(r oid) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE r WHEN 0 THEN 'PUBLIC' WHEN 10 THEN 'SYSIBM'
              ELSE (SELECT db2compat.ident(rolname) FROM pg_catalog.pg_roles WHERE oid = r) END;

-- OWNERTYPE / GRANTORTYPE: S for the system, U for a user.
CREATE FUNCTION db2compat.ownertype(r oid) RETURNS char
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN r = 10 THEN 'S' ELSE 'U' END;

-- GRANTEETYPE: U user, G group (and PUBLIC), R role.
CREATE FUNCTION db2compat.granteetype(r oid) RETURNS char
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN r = 0 THEN 'G'
            WHEN (SELECT rolcanlogin FROM pg_catalog.pg_roles WHERE oid = r) THEN 'U'
            WHEN EXISTS (SELECT 1 FROM db2compat.os_groups g JOIN pg_catalog.pg_roles o
                           ON o.rolname = g.rolname WHERE o.oid = r) THEN 'G'
            ELSE 'R' END;

CREATE FUNCTION db2compat.create_time(cls regclass, obj oid) RETURNS timestamp(6)
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce((SELECT create_time FROM db2compat.objtime WHERE classid = cls AND objid = obj),
                (SELECT installed FROM db2compat.install));

CREATE FUNCTION db2compat.alter_time(cls regclass, obj oid) RETURNS timestamp(6)
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce((SELECT alter_time FROM db2compat.objtime WHERE classid = cls AND objid = obj),
                (SELECT installed FROM db2compat.install));

CREATE FUNCTION db2compat.remarks(cls regclass, obj oid, sub integer DEFAULT 0) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE
RETURN (SELECT CAST(description AS varchar(254)) FROM pg_catalog.pg_description
         WHERE classoid = cls AND objoid = obj AND objsubid = sub);

-- The last value a sequence gave out: readable by everyone, as DB2's
-- catalog shows NEXTCACHEFIRSTVALUE to all.
CREATE FUNCTION db2compat.seq_last_value(seq oid) RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog
RETURN pg_sequence_last_value(seq);

-- Table spaces under DB2's default names.
CREATE FUNCTION db2compat.tbspace(spc oid) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE
RETURN (SELECT CASE t.spcname WHEN 'pg_default' THEN 'USERSPACE1'
                              WHEN 'pg_global' THEN 'SYSCATSPACE'
                              ELSE db2compat.ident(t.spcname) END
          FROM pg_catalog.pg_tablespace t
         WHERE t.oid = CASE WHEN spc = 0
                            THEN (SELECT dattablespace FROM pg_catalog.pg_database
                                   WHERE datname = current_database())
                            ELSE spc END);

CREATE FUNCTION db2compat.tbspaceid(spc oid) RETURNS smallint
LANGUAGE sql STABLE PARALLEL SAFE
RETURN (SELECT CASE t.spcname WHEN 'pg_global' THEN 0 WHEN 'pg_default' THEN 2
                 ELSE 2 + (SELECT count(*) FROM pg_catalog.pg_tablespace u
                            WHERE u.oid <= t.oid AND u.spcname NOT IN ('pg_default', 'pg_global'))
               END
          FROM pg_catalog.pg_tablespace t
         WHERE t.oid = CASE WHEN spc = 0
                            THEN (SELECT dattablespace FROM pg_catalog.pg_database
                                   WHERE datname = current_database())
                            ELSE spc END);

-- A column default as DB2 would write it: special registers in DB2's
-- spelling, PostgreSQL's casts of literals removed.
CREATE FUNCTION db2compat.default_text(expr text) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE
  WHEN expr IS NULL THEN NULL
  WHEN expr ~* '^(now\(\)|CURRENT_TIMESTAMP|LOCALTIMESTAMP)(\(\d\))?(::timestamp.*)?$' THEN 'CURRENT TIMESTAMP'
  WHEN expr ~* '^CURRENT_DATE$' THEN 'CURRENT DATE'
  WHEN expr ~* '^(CURRENT_TIME|LOCALTIME)(\(\d\))?$' THEN 'CURRENT TIME'
  WHEN expr ~* '^(CURRENT_USER|SESSION_USER|USER)$' THEN 'USER'
  ELSE regexp_replace(regexp_replace(expr, '::[a-z][a-z ]*(\([0-9, ]+\))?(\[\])?', '', 'g'),
                      '^\((-?[0-9.]+)\)$', '\1')
END;

-- An expression without PostgreSQL's casts and in DB2's IN form, as check
-- conditions read in DB2's catalog.
CREATE FUNCTION db2compat.expr_text(expr text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN regexp_replace(regexp_replace(expr, '::[a-z][a-z ]*(\([0-9, ]+\))?(\[\])?', '', 'g'),
                      ' = ANY \(ARRAY\[([^]]*)\]\)', ' IN (\1)', 'g');

-- DB2's description of a data type: the type's schema and name, LENGTH and
-- SCALE as SYSCAT.COLUMNS gives them, and the code page (1208 for character
-- data, 0 otherwise). Domains are DB2 distinct types, composite types
-- structured types; everything built in lives in SYSIBM.
CREATE FUNCTION db2compat.typeinfo(typid oid, typmod integer)
RETURNS TABLE (typeschema varchar, typename varchar, length integer, scale smallint, codepage smallint)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN t.typtype IN ('d', 'e', 'c') AND NOT db2compat.hidden_schema(n.nspname)
              THEN db2compat.ident(n.nspname) ELSE 'SYSIBM' END,
         CASE WHEN t.typtype IN ('d', 'e', 'c') AND NOT db2compat.hidden_schema(n.nspname)
              THEN db2compat.ident(t.typname)
              ELSE CASE b.oid
                WHEN 16 THEN 'BOOLEAN'      WHEN 17 THEN 'BLOB'
                WHEN 18 THEN 'CHARACTER'    WHEN 19 THEN 'VARCHAR'
                WHEN 20 THEN 'BIGINT'       WHEN 21 THEN 'SMALLINT'
                WHEN 23 THEN 'INTEGER'      WHEN 25 THEN 'CLOB'
                WHEN 26 THEN 'BIGINT'       WHEN 142 THEN 'XML'
                WHEN 700 THEN 'REAL'        WHEN 701 THEN 'DOUBLE'
                WHEN 790 THEN 'DECIMAL'     WHEN 1042 THEN 'CHARACTER'
                WHEN 1043 THEN 'VARCHAR'    WHEN 1082 THEN 'DATE'
                WHEN 1083 THEN 'TIME'       WHEN 1266 THEN 'TIME'
                WHEN 1114 THEN 'TIMESTAMP'  WHEN 1184 THEN 'TIMESTAMP'
                WHEN 1700 THEN CASE WHEN m.m >= 0 THEN 'DECIMAL' ELSE 'DECFLOAT' END
                ELSE upper(pg_catalog.format_type(b.oid, NULL)) END
         END,
         CASE b.oid
           WHEN 16 THEN 1     WHEN 17 THEN 1073741824   WHEN 18 THEN 1
           WHEN 19 THEN 128   WHEN 20 THEN 8            WHEN 21 THEN 2
           WHEN 23 THEN 4     WHEN 25 THEN 1073741824   WHEN 26 THEN 8
           WHEN 142 THEN 0    WHEN 700 THEN 4           WHEN 701 THEN 8
           WHEN 790 THEN 19
           WHEN 1042 THEN CASE WHEN m.m >= 4 THEN m.m - 4 ELSE 1 END
           WHEN 1043 THEN CASE WHEN m.m >= 4 THEN m.m - 4 ELSE 32672 END
           WHEN 1082 THEN 4   WHEN 1083 THEN 3          WHEN 1266 THEN 3
           WHEN 1114 THEN 10  WHEN 1184 THEN 10
           -- DECFLOAT's LENGTH is its size in bytes: 16 for DECFLOAT(34)
           WHEN 1700 THEN CASE WHEN m.m >= 4 THEN ((m.m - 4) >> 16) & 65535 ELSE 16 END
           ELSE CASE WHEN t.typtype = 'e' THEN 63 ELSE greatest(b.typlen, 0) END
         END,
         CAST(CASE b.oid
           WHEN 790 THEN 2
           WHEN 1114 THEN CASE WHEN m.m >= 0 THEN m.m ELSE 6 END
           WHEN 1184 THEN CASE WHEN m.m >= 0 THEN m.m ELSE 6 END
           WHEN 1700 THEN CASE WHEN m.m >= 4 THEN (m.m - 4) & 65535 ELSE 0 END
           ELSE 0 END AS smallint),
         CAST(CASE WHEN b.oid IN (18, 19, 25, 1042, 1043) OR t.typtype = 'e' THEN 1208 ELSE 0 END AS smallint)
    FROM pg_catalog.pg_type t
    JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace
    JOIN pg_catalog.pg_type b ON b.oid = CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END
    CROSS JOIN LATERAL (SELECT CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE typmod END AS m) m
   WHERE t.oid = typid
$$;

-- Index key columns in DB2's COLNAMES form: +COL1-COL2 (- for descending).
CREATE FUNCTION db2compat.colnames(ind oid) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT string_agg(CASE WHEN k.n > i.indnkeyatts THEN '+'
                         WHEN i.indoption[k.n - 1] & 1 = 1 THEN '-' ELSE '+' END
                    || CASE WHEN k.attnum = 0
                            THEN pg_catalog.pg_get_indexdef(i.indexrelid, k.n::integer, true)
                            ELSE db2compat.ident(a.attname) END, '' ORDER BY k.n)
    FROM pg_catalog.pg_index i
    CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, n)
    LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
   WHERE i.indexrelid = ind
$$;

-- Constraint columns separated by blanks, as REFERENCES.FK_COLNAMES shows them.
CREATE FUNCTION db2compat.keycolnames(tab oid, cols smallint[]) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT string_agg(' ' || db2compat.ident(a.attname), '' ORDER BY k.n)
    FROM unnest(cols) WITH ORDINALITY AS k(attnum, n)
    JOIN pg_catalog.pg_attribute a ON a.attrelid = tab AND a.attnum = k.attnum
$$;

-- ---------------------------------------------------------------------------
-- DB2 scalar functions missing from PostgreSQL. (CHAR(x), INTEGER(x),
-- DECIMAL(x, p, s) and the like cannot exist here: those names are type
-- keywords in PostgreSQL's grammar; use CAST.)

CREATE FUNCTION db2compat.value(anycompatible, anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT coalesce($1, $2)';
CREATE FUNCTION db2compat.value(anycompatible, anycompatible, anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT coalesce($1, $2, $3)';
CREATE FUNCTION db2compat.nvl(anycompatible, anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT coalesce($1, $2)';

CREATE FUNCTION db2compat.posstr(source text, search text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN strpos(source, search);
CREATE FUNCTION db2compat.locate(search text, source text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN strpos(source, search);
CREATE FUNCTION db2compat.locate(search text, source text, start integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN start < 1 OR start > length(source) + 1 THEN 0
            WHEN strpos(substr(source, start), search) = 0 THEN 0
            ELSE strpos(substr(source, start), search) + start - 1 END;

CREATE FUNCTION db2compat.lcase(text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN lower($1);
CREATE FUNCTION db2compat.ucase(text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN upper($1);
CREATE FUNCTION db2compat.hex(bytea) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN upper(encode($1, 'hex'));
CREATE FUNCTION db2compat.hex(text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN upper(encode(convert_to($1, 'UTF8'), 'hex'));
CREATE FUNCTION db2compat.double(numeric) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN $1::double precision;
CREATE FUNCTION db2compat.double(text) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN $1::double precision;
CREATE FUNCTION db2compat.digits(numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN lpad(translate(trunc(abs($1))::text, '-', ''), 31, '0');

-- Days since 0001-01-01, counting that day as 1.
CREATE FUNCTION db2compat.days(date) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN ($1 - DATE '0001-01-01') + 1;
CREATE FUNCTION db2compat.days(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN (CAST($1 AS date) - DATE '0001-01-01') + 1;
CREATE FUNCTION db2compat.days(text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN (CAST($1 AS date) - DATE '0001-01-01') + 1;
-- 1 = Sunday ... 7 = Saturday.
CREATE FUNCTION db2compat.dayofweek(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN CAST(extract(dow FROM $1) AS integer) + 1;
CREATE FUNCTION db2compat.dayofyear(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN CAST(extract(doy FROM $1) AS integer);
CREATE FUNCTION db2compat.monthname(timestamp) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN trim(to_char($1, 'Month'));
CREATE FUNCTION db2compat.dayname(timestamp) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN trim(to_char($1, 'Day'));

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA db2compat TO PUBLIC;

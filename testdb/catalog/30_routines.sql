-- SYSCAT views of routines, their parameters, triggers, sequences and
-- packages (DB2 9.7 column sets).

-- Functions and procedures of visible schemas. SQL and PL/pgSQL routines are
-- DB2's SQL-bodied routines (ORIGIN 'Q', LANGUAGE 'SQL'); the specific name
-- is generated from the routine's identity, as DB2 does when none is given.
CREATE VIEW db2compat.proc AS
SELECT p.oid, p.proname, p.prokind, p.proowner, p.prorettype, p.proretset, p.provolatile,
       p.proisstrict, p.pronargs, p.proargtypes, p.proallargtypes, p.proargmodes, p.proargnames,
       p.prosrc, l.lanname, n.nspname,
       db2compat.ident(n.nspname) AS schemaname,
       db2compat.ident(p.proname) AS name,
       'SQL' || lpad(CAST(p.oid AS text), 15, '0') AS specificname,
       CASE WHEN p.prokind = 'p' THEN 'P' ELSE 'F' END AS routinetype
  FROM pg_catalog.pg_proc p
  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
  JOIN pg_catalog.pg_language l ON l.oid = p.prolang
 WHERE NOT db2compat.hidden_schema(n.nspname)
   -- trigger functions are part of their triggers, as a DB2 trigger's body is
   AND p.prorettype NOT IN ('trigger'::regtype, 'event_trigger'::regtype);

CREATE VIEW syscat.routines AS
SELECT CAST(p.schemaname AS varchar(128)) AS routineschema,
       CAST(NULL AS varchar(128)) AS routinemodulename,
       CAST(p.name AS varchar(128)) AS routinename,
       CAST(p.routinetype AS char(1)) AS routinetype,
       CAST(db2compat.authname(p.proowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(p.proowner) AS char(1)) AS ownertype,
       CAST(p.specificname AS varchar(128)) AS specificname,
       CAST(CAST(p.oid AS bigint) % 2147483647 AS integer) AS routineid,
       CAST(NULL AS integer) AS routinemoduleid,
       CAST(CASE WHEN p.prokind <> 'p' AND NOT p.proretset THEN rt.typeschema END AS varchar(128)) AS return_typeschema,
       CAST(NULL AS varchar(128)) AS return_typemodule,
       CAST(CASE WHEN p.prokind <> 'p' AND NOT p.proretset THEN rt.typename END AS varchar(128)) AS return_typename,
       CAST(CASE WHEN p.prokind = 'a' THEN 'U'
                 WHEN p.lanname IN ('sql', 'plpgsql') THEN 'Q' ELSE 'E' END AS char(1)) AS origin,
       CAST(CASE WHEN p.prokind = 'p' THEN ' ' WHEN p.prokind = 'a' THEN 'C'
                 WHEN p.proretset THEN 'T' ELSE 'S' END AS char(1)) AS functiontype,
       CAST(p.pronargs AS smallint) AS parm_count,
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN 'SQL' WHEN p.lanname IN ('c', 'internal') THEN 'C'
                 ELSE upper(p.lanname) END AS char(8)) AS language,
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN 'DB2 SQL PL' ELSE ' ' END AS varchar(10)) AS dialect,
       CAST(NULL AS varchar(128)) AS sourceschema,
       CAST(NULL AS varchar(128)) AS sourcemodulename,
       CAST(NULL AS varchar(128)) AS sourcespecific,
       CAST('N' AS char(1)) AS published,
       CAST(CASE WHEN p.provolatile = 'i' THEN 'Y' ELSE 'N' END AS char(1)) AS deterministic,
       CAST(CASE WHEN p.provolatile = 'v' THEN 'E' ELSE 'N' END AS char(1)) AS external_action,
       CAST(CASE WHEN p.proisstrict THEN 'N' ELSE 'Y' END AS char(1)) AS nullcall,
       CAST('N' AS char(1)) AS cast_function,
       CAST('N' AS char(1)) AS assign_function,
       CAST('N' AS char(1)) AS scratchpad,
       CAST(0 AS smallint) AS scratchpad_length,
       CAST('N' AS char(1)) AS finalcall,
       CAST('N' AS char(1)) AS parallel,
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN ' ' ELSE 'SQL' END AS char(8)) AS parameter_style,
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN 'N' ELSE 'Y' END AS char(1)) AS fenced,
       CAST(CASE WHEN p.prokind = 'p' OR p.provolatile = 'v' THEN 'M' ELSE 'R' END AS char(1)) AS sql_data_access,
       CAST('N' AS char(1)) AS dbinfo,
       CAST(CASE WHEN p.prokind = 'p' THEN 'P' ELSE 'S' END AS char(1)) AS programtype,
       CAST('N' AS char(1)) AS commit_on_return,
       CAST('N' AS char(1)) AS autonomous,
       CAST(CASE WHEN p.prokind = 'p' THEN 0 ELSE NULL END AS smallint) AS result_sets,
       CAST('N' AS char(1)) AS spec_reg,
       CAST('N' AS char(1)) AS federated,
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN ' ' ELSE 'Y' END AS char(1)) AS threadsafe,
       -- VALID applies to SQL routines only; external ones have a blank
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN 'Y' ELSE ' ' END AS char(1)) AS valid,
       CAST(' ' AS char(1)) AS moduleroutineimplemented,
       CAST(' ' AS char(1)) AS methodimplemented,
       CAST('  ' AS char(2)) AS methodeffect,
       CAST(' ' AS char(1)) AS type_preserving,
       CAST(' ' AS char(1)) AS with_func_access,
       CAST(NULL AS integer) AS overridden_methodid,
       CAST(NULL AS varchar(128)) AS subject_typeschema,
       CAST(NULL AS varchar(128)) AS subject_typename,
       CAST(NULL AS varchar(384)) AS class,
       CAST(NULL AS varchar(128)) AS jar_id,
       CAST(NULL AS varchar(128)) AS jarschema,
       CAST(NULL AS varchar(2048)) AS jar_signature,
       db2compat.create_time('pg_proc', p.oid) AS create_time,
       db2compat.alter_time('pg_proc', p.oid) AS alter_time,
       CAST('"SYSIBM","SYSFUN","SYSPROC","SYSIBMADM",' || '"' || p.schemaname || '"' AS text) AS func_path,
       CAST(p.schemaname AS varchar(128)) AS qualifier,
       CAST(-1 AS double precision) AS ios_per_invoc,
       CAST(-1 AS double precision) AS insts_per_invoc,
       CAST(-1 AS double precision) AS ios_per_argbyte,
       CAST(-1 AS double precision) AS insts_per_argbyte,
       CAST(-1 AS smallint) AS percent_argbytes,
       CAST(-1 AS double precision) AS initial_ios,
       CAST(-1 AS double precision) AS initial_insts,
       CAST(-1 AS bigint) AS cardinality,
       CAST(-1 AS double precision) AS selectivity,
       CAST(CASE WHEN p.proretset THEN (SELECT count(*) FROM unnest(p.proargmodes) m WHERE m = 't') ELSE 1 END
            AS smallint) AS result_cols,
       CAST(CASE WHEN p.lanname NOT IN ('sql', 'plpgsql') THEN p.prosrc END AS varchar(254)) AS implementation,
       CAST(NULL AS integer) AS lib_id,
       CAST(0 AS integer) AS text_body_offset,
       CAST(CASE WHEN p.prokind IN ('f', 'p')
                 THEN coalesce((SELECT x.text FROM db2compat.object_text x
                                 WHERE x.classid = 'pg_proc'::regclass AND x.objid = p.oid),
                               pg_catalog.pg_get_functiondef(p.oid)) END AS text) AS text,
       CAST(CASE WHEN p.prokind = 'p' THEN 'Y' ELSE 'N' END AS char(1)) AS newsavepointlevel,
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN 'DISALLOW' END AS varchar(8)) AS debug_mode,
       CAST(NULL AS char(1)) AS trace_level,
       CAST(NULL AS char(1)) AS diagnostic_level,
       CAST(NULL AS varchar(128)) AS checkout_userid,
       CAST(NULL AS varchar(1024)) AS precompile_options,
       CAST(NULL AS varchar(1024)) AS compile_options,
       CAST(' ' AS char(1)) AS execution_control,
       CAST(1208 AS smallint) AS codepage,
       CAST('SYSIBM' AS varchar(128)) AS collationschema,
       CAST('IDENTITY' AS varchar(128)) AS collationname,
       CAST('SYSIBM' AS varchar(128)) AS collationschema_orderby,
       CAST('IDENTITY' AS varchar(128)) AS collationname_orderby,
       CAST(' ' AS char(1)) AS encoding_scheme,
       db2compat.alter_time('pg_proc', p.oid) AS last_regen_time,
       CAST(CASE WHEN p.lanname IN ('sql', 'plpgsql') THEN 'N' END AS char(1)) AS inheritlockrequest,
       CAST(db2compat.authname(p.proowner) AS varchar(128)) AS definer,
       CAST(db2compat.remarks('pg_proc', p.oid) AS varchar(254)) AS remarks
  FROM db2compat.proc p
  LEFT JOIN LATERAL db2compat.typeinfo(p.prorettype, -1) rt ON true;

-- Parameters ('P' in, 'O' out, 'B' in/out) numbered from 1, the result of a
-- scalar function (ordinal 0) and the columns of a table function ('C').
CREATE VIEW syscat.routineparms AS
WITH args AS (
  SELECT p.oid, p.schemaname, p.name, p.specificname, p.prokind, p.proretset,
         a.typ, a.n,
         coalesce(p.proargmodes[a.n], 'i') AS mode,
         nullif(p.proargnames[a.n], '') AS argname
    FROM db2compat.proc p
    CROSS JOIN LATERAL unnest(coalesce(p.proallargtypes, CAST(p.proargtypes AS oid[])))
                       WITH ORDINALITY AS a(typ, n)
), parms AS (
  SELECT args.*,
         CASE WHEN mode = 't' OR (mode = 'o' AND prokind <> 'p') THEN 'C'
              WHEN mode = 'o' THEN 'O' WHEN mode = 'b' THEN 'B' ELSE 'P' END AS rowtype,
         row_number() OVER (PARTITION BY oid, (mode = 't' OR (mode = 'o' AND prokind <> 'p')) ORDER BY n) AS ordinal
    FROM args
  UNION ALL
  SELECT p.oid, p.schemaname, p.name, p.specificname, p.prokind, p.proretset,
         p.prorettype, 0, 'r', NULL, 'C', 0
    FROM db2compat.proc p
   WHERE p.prokind IN ('f', 'a', 'w') AND NOT p.proretset
     AND NOT EXISTS (SELECT 1 FROM unnest(p.proargmodes) m WHERE m IN ('o', 'b', 't'))
)
SELECT CAST(x.schemaname AS varchar(128)) AS routineschema,
       CAST(NULL AS varchar(128)) AS routinemodulename,
       CAST(x.name AS varchar(128)) AS routinename,
       CAST(NULL AS integer) AS routinemoduleid,
       CAST(x.specificname AS varchar(128)) AS specificname,
       CAST(CASE WHEN x.argname IS NOT NULL THEN db2compat.ident(x.argname) ELSE NULL END AS varchar(128)) AS parmname,
       CAST(x.rowtype AS char(1)) AS rowtype,
       CAST(x.ordinal AS smallint) AS ordinal,
       CAST(t.typeschema AS varchar(128)) AS typeschema,
       CAST(NULL AS varchar(128)) AS typemodulename,
       CAST(t.typename AS varchar(128)) AS typename,
       CAST('N' AS char(1)) AS locator,
       CAST(t.length AS integer) AS length,
       CAST(t.scale AS smallint) AS scale,
       CAST(t.codepage AS smallint) AS codepage,
       CAST(CASE WHEN t.codepage <> 0 THEN 'SYSIBM' END AS varchar(128)) AS collationschema,
       CAST(CASE WHEN t.codepage <> 0 THEN 'IDENTITY' END AS varchar(128)) AS collationname,
       CAST(NULL AS varchar(128)) AS cast_funcschema,
       CAST(NULL AS varchar(128)) AS cast_funcspecific,
       CAST(NULL AS varchar(128)) AS target_typeschema,
       CAST(NULL AS varchar(128)) AS target_typemodulename,
       CAST(NULL AS varchar(128)) AS target_typename,
       CAST(NULL AS varchar(128)) AS scope_tabschema,
       CAST(NULL AS varchar(128)) AS scope_tabname,
       CAST(NULL AS varchar(128)) AS transformgrpname,
       CAST(CASE WHEN x.mode IN ('i', 'b') AND x.prokind IN ('f', 'p')
                 THEN db2compat.default_text(pg_catalog.pg_get_function_arg_default(x.oid, CAST(x.n AS integer)))
            END AS text) AS "default",
       CAST(NULL AS varchar(254)) AS remarks
  FROM parms x
  LEFT JOIN LATERAL db2compat.typeinfo(x.typ, -1) t ON true;

CREATE VIEW syscat.triggers AS
SELECT CAST(db2compat.ident(n.nspname) AS varchar(128)) AS trigschema,
       CAST(db2compat.ident(g.tgname) AS varchar(128)) AS trigname,
       CAST(db2compat.authname(r.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(r.relowner) AS char(1)) AS ownertype,
       CAST(r.schemaname AS varchar(128)) AS tabschema,
       CAST(r.name AS varchar(128)) AS tabname,
       CAST(CASE WHEN g.tgtype & 64 <> 0 THEN 'I' WHEN g.tgtype & 2 <> 0 THEN 'B' ELSE 'A' END AS char(1)) AS trigtime,
       CAST(CASE WHEN (g.tgtype & 4 <> 0)::int + (g.tgtype & 8 <> 0)::int + (g.tgtype & 16 <> 0)::int > 1 THEN 'M'
                 WHEN g.tgtype & 4 <> 0 THEN 'I' WHEN g.tgtype & 8 <> 0 THEN 'D' ELSE 'U' END AS char(1)) AS trigevent,
       CAST(CASE WHEN g.tgtype & 1 <> 0 THEN 'R' ELSE 'S' END AS char(1)) AS granularity,
       CAST(CASE WHEN g.tgenabled = 'D' THEN 'N' ELSE 'Y' END AS char(1)) AS valid,
       db2compat.create_time('pg_trigger', g.oid) AS create_time,
       CAST(r.schemaname AS varchar(128)) AS qualifier,
       CAST('"SYSIBM","SYSFUN","SYSPROC","SYSIBMADM",' || '"' || r.schemaname || '"' AS text) AS func_path,
       CAST(coalesce((SELECT x.text FROM db2compat.object_text x
                       WHERE x.classid = 'pg_trigger'::regclass AND x.objid = g.oid),
                     pg_catalog.pg_get_triggerdef(g.oid, true)) AS text) AS text,
       db2compat.alter_time('pg_trigger', g.oid) AS last_regen_time,
       CAST('SYSIBM' AS varchar(128)) AS collationschema,
       CAST('IDENTITY' AS varchar(128)) AS collationname,
       CAST('SYSIBM' AS varchar(128)) AS collationschema_orderby,
       CAST('IDENTITY' AS varchar(128)) AS collationname_orderby,
       CAST(db2compat.authname(r.relowner) AS varchar(128)) AS definer,
       CAST(db2compat.remarks('pg_trigger', g.oid) AS varchar(254)) AS remarks
  FROM pg_catalog.pg_trigger g
  JOIN db2compat.rel r ON r.oid = g.tgrelid
  JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace
 WHERE NOT g.tgisinternal;

-- The number a sequence goes on with, as DB2's NEXTCACHEFIRSTVALUE: after
-- ALTER SEQUENCE ... RESTART WITH n it is n.
CREATE FUNCTION db2compat.seq_next_value(seq oid, increment bigint) RETURNS bigint
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
    last bigint;
    called boolean;
BEGIN
    EXECUTE format('SELECT last_value, is_called FROM %s', seq::regclass) INTO last, called;
    RETURN CASE WHEN called THEN last + increment ELSE last END;
END
$$;

-- Sequences; those behind identity columns are DB2's system-generated
-- identity sequences (SEQTYPE 'I', ORIGIN 'S'); aliases of sequences are
-- sequences of their own (SEQTYPE 'A').
CREATE VIEW syscat.sequences AS
SELECT CAST(db2compat.ident(n.nspname) AS varchar(128)) AS seqschema,
       CAST(db2compat.ident(c.relname) AS varchar(128)) AS seqname,
       CAST(db2compat.authname(c.relowner) AS varchar(128)) AS definer,
       CAST(db2compat.ownertype(c.relowner) AS char(1)) AS definertype,
       CAST(db2compat.authname(c.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(c.relowner) AS char(1)) AS ownertype,
       CAST(CAST(c.oid AS bigint) % 2147483647 AS integer) AS seqid,
       CAST(CASE WHEN i.objid IS NOT NULL THEN 'I' ELSE 'S' END AS char(1)) AS seqtype,
       CAST(NULL AS varchar(128)) AS base_seqschema,
       CAST(NULL AS varchar(128)) AS base_seqname,
       CAST(s.seqincrement AS decimal(31, 0)) AS increment,
       CAST(s.seqstart AS decimal(31, 0)) AS start,
       CAST(s.seqmax AS decimal(31, 0)) AS maxvalue,
       CAST(s.seqmin AS decimal(31, 0)) AS minvalue,
       CAST(db2compat.seq_next_value(c.oid, s.seqincrement) AS decimal(31, 0)) AS nextcachefirstvalue,
       CAST(CASE WHEN s.seqcycle THEN 'Y' ELSE 'N' END AS char(1)) AS cycle,
       CAST(CASE WHEN s.seqcache <= 1 THEN 0 ELSE s.seqcache END AS integer) AS cache,
       CAST('N' AS char(1)) AS "order",
       CAST(CASE s.seqtypid WHEN 'int2'::regtype THEN 21 WHEN 'int4'::regtype THEN 23 ELSE 20 END AS integer) AS datatypeid,
       CAST(NULL AS integer) AS sourcetypeid,
       db2compat.create_time('pg_class', c.oid) AS create_time,
       db2compat.alter_time('pg_class', c.oid) AS alter_time,
       CAST(CASE s.seqtypid WHEN 'int2'::regtype THEN 5 WHEN 'int4'::regtype THEN 10 ELSE 19 END AS smallint) AS precision,
       CAST(CASE WHEN i.objid IS NOT NULL THEN 'S' ELSE 'U' END AS char(1)) AS origin,
       CAST(db2compat.remarks('pg_class', c.oid) AS varchar(254)) AS remarks
  FROM pg_catalog.pg_sequence s
  JOIN pg_catalog.pg_class c ON c.oid = s.seqrelid
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_catalog.pg_depend i ON i.classid = 'pg_class'::regclass AND i.objid = c.oid
                                  AND i.deptype = 'i' AND i.refclassid = 'pg_class'::regclass
 WHERE NOT db2compat.hidden_schema(n.nspname)
UNION ALL
SELECT a.aliasschema, a.aliasname, CAST(a.owner AS varchar(128)), CAST('U' AS char(1)),
       CAST(a.owner AS varchar(128)), CAST('U' AS char(1)), CAST(NULL AS integer), CAST('A' AS char(1)),
       a.base_schema, a.base_name, CAST(NULL AS decimal(31, 0)), CAST(NULL AS decimal(31, 0)),
       CAST(NULL AS decimal(31, 0)), CAST(NULL AS decimal(31, 0)), CAST(NULL AS decimal(31, 0)),
       CAST(NULL AS char(1)), CAST(NULL AS integer), CAST(NULL AS char(1)), CAST(NULL AS integer),
       CAST(NULL AS integer), CAST(NULL AS timestamp(6)), CAST(NULL AS timestamp(6)), CAST(NULL AS smallint),
       CAST('U' AS char(1)), CAST(NULL AS varchar(254))
  FROM db2compat.aliases a
 WHERE a.for_sequence;

-- PostgreSQL has no bound packages: the view exists, empty.
CREATE VIEW syscat.packages AS
SELECT CAST(NULL AS varchar(128)) AS pkgschema,
       CAST(NULL AS varchar(128)) AS pkgname,
       CAST(NULL AS varchar(128)) AS boundby,
       CAST(NULL AS char(1)) AS boundbytype,
       CAST(NULL AS varchar(128)) AS owner,
       CAST(NULL AS char(1)) AS ownertype,
       CAST(NULL AS varchar(128)) AS default_schema,
       CAST(NULL AS char(1)) AS valid,
       CAST(NULL AS bytea) AS unique_id,
       CAST(NULL AS smallint) AS total_sect,
       CAST(NULL AS char(1)) AS format,
       CAST(NULL AS char(2)) AS isolation,
       CAST(NULL AS char(1)) AS concurrentaccessresolution,
       CAST(NULL AS char(1)) AS blocking,
       CAST(NULL AS char(1)) AS insert_buf,
       CAST(NULL AS char(1)) AS lang_level,
       CAST(NULL AS text) AS func_path,
       CAST(NULL AS integer) AS queryopt,
       CAST(NULL AS char(1)) AS explain_level,
       CAST(NULL AS char(1)) AS explain_mode,
       CAST(NULL AS char(1)) AS explain_snapshot,
       CAST(NULL AS char(1)) AS sqlwarn,
       CAST(NULL AS char(1)) AS sqlmathwarn,
       CAST(NULL AS timestamp(6)) AS create_time,
       CAST(NULL AS timestamp(6)) AS explicit_bind_time,
       CAST(NULL AS timestamp(6)) AS last_bind_time,
       CAST(NULL AS timestamp(6)) AS alter_time,
       CAST(NULL AS smallint) AS codepage,
       CAST(NULL AS varchar(128)) AS collationschema,
       CAST(NULL AS varchar(128)) AS collationname,
       CAST(NULL AS varchar(128)) AS collationschema_orderby,
       CAST(NULL AS varchar(128)) AS collationname_orderby,
       CAST(NULL AS char(5)) AS degree,
       CAST(NULL AS char(1)) AS multinode_plans,
       CAST(NULL AS char(1)) AS intra_parallel,
       CAST(NULL AS char(1)) AS validate,
       CAST(NULL AS char(1)) AS dynamicrules,
       CAST(NULL AS char(1)) AS sqlerror,
       CAST(NULL AS decimal(20, 6)) AS refreshage,
       CAST(NULL AS char(1)) AS federated,
       CAST(NULL AS varchar(18)) AS transformgroup,
       CAST(NULL AS char(1)) AS reoptvar,
       CAST(NULL AS integer) AS os_ptr_size,
       CAST(NULL AS varchar(64)) AS pkgversion,
       CAST(NULL AS char(1)) AS staticreadonly,
       CAST(NULL AS timestamp(6)) AS pkg_create_time,
       CAST(NULL AS char(1)) AS apreuse,
       CAST(NULL AS char(1)) AS extendedindicator,
       CAST(NULL AS date) AS lastused,
       CAST(NULL AS char(1)) AS federated_asynchrony,
       CAST(NULL AS char(1)) AS anonblock,
       CAST(NULL AS varchar(128)) AS optprofileschema,
       CAST(NULL AS varchar(128)) AS optprofilename,
       CAST(NULL AS bigint) AS pkgid,
       CAST(NULL AS smallint) AS dbpartitionnum,
       CAST(NULL AS varchar(128)) AS definer,
       CAST(NULL AS varchar(254)) AS remarks
 WHERE false;

GRANT SELECT ON ALL TABLES IN SCHEMA syscat TO PUBLIC;
GRANT SELECT ON db2compat.proc TO PUBLIC;

-- SYSCAT views of schemas, table spaces, tables, views, columns, data types
-- and table dependencies. Column names, order and types follow DB2 9.7;
-- columns without a PostgreSQL counterpart hold DB2's "not applicable" value.

-- Relations the catalog shows: tables, views, materialized views (MQTs),
-- foreign tables (nicknames) and composite types are left to DATATYPES;
-- partitions of a partitioned table are not tables of their own in DB2.
-- Aliases: PostgreSQL has none. A row here (seeded by sample and demo, or
-- added by a test for the CREATE ALIAS it ran) shows as DB2's alias: a
-- table alias in TABLES (TYPE 'A', BASE_TABSCHEMA, BASE_TABNAME), a
-- sequence alias in SEQUENCES (SEQTYPE 'A', BASE_SEQSCHEMA, BASE_SEQNAME).
-- A public alias has the schema SYSPUBLIC.
CREATE TABLE db2compat.aliases (
    aliasschema varchar(128) NOT NULL,
    aliasname varchar(128) NOT NULL,
    base_schema varchar(128) NOT NULL,
    base_name varchar(128) NOT NULL,
    for_sequence boolean NOT NULL DEFAULT false,
    owner name NOT NULL DEFAULT current_user,
    PRIMARY KEY (aliasschema, aliasname, for_sequence));
GRANT SELECT, INSERT, UPDATE, DELETE ON db2compat.aliases TO PUBLIC;

CREATE VIEW db2compat.rel AS
SELECT c.oid, c.relname, c.relkind, c.relowner, c.reltablespace, c.relpages, c.reltuples,
       c.relpersistence, c.relnamespace, n.nspname,
       db2compat.ident(n.nspname) AS schemaname,
       db2compat.ident(c.relname) AS name,
       CASE c.relkind WHEN 'v' THEN 'V' WHEN 'm' THEN 'S' WHEN 'f' THEN 'N' ELSE 'T' END AS type,
       CAST(NULL AS varchar(128)) AS base_schema,
       CAST(NULL AS varchar(128)) AS base_name
  FROM pg_catalog.pg_class c
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')
   AND NOT c.relispartition
   AND NOT db2compat.hidden_schema(n.nspname)
UNION ALL
SELECT NULL::oid, CAST(a.aliasname AS name), 'A'::"char",
       coalesce((SELECT o.oid FROM pg_catalog.pg_roles o WHERE o.rolname = a.owner), 10::oid),
       0::oid, 0, -1::real, 'p'::"char", NULL::oid, CAST(a.aliasschema AS name),
       a.aliasschema, a.aliasname, 'A', a.base_schema, a.base_name
  FROM db2compat.aliases a
 WHERE NOT a.for_sequence;

CREATE VIEW syscat.schemata AS
SELECT CAST(db2compat.ident(n.nspname) AS varchar(128)) AS schemaname,
       CAST(db2compat.authname(n.nspowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(n.nspowner) AS char(1)) AS ownertype,
       CAST(db2compat.authname(n.nspowner) AS varchar(128)) AS definer,
       CAST(db2compat.ownertype(n.nspowner) AS char(1)) AS definertype,
       db2compat.create_time('pg_namespace', n.oid) AS create_time,
       CAST(NULL AS integer) AS auditpolicyid,
       CAST(NULL AS varchar(128)) AS auditpolicyname,
       CAST('N' AS char(1)) AS auditexceptionenabled,
       CAST(db2compat.remarks('pg_namespace', n.oid) AS varchar(254)) AS remarks
  FROM pg_catalog.pg_namespace n
 WHERE NOT db2compat.hidden_schema(n.nspname);

CREATE VIEW syscat.tablespaces AS
WITH s AS (
  SELECT db2compat.tbspace(t.oid) AS tbspace, t.spcowner AS owner, db2compat.tbspaceid(t.oid) AS id,
         CASE t.spcname WHEN 'pg_global' THEN 'A' ELSE 'L' END AS datatype,
         CASE t.spcname WHEN 'pg_global' THEN 'IBMCATGROUP' ELSE 'IBMDEFAULTGROUP' END AS pg,
         db2compat.create_time('pg_tablespace', t.oid) AS created,
         (SELECT CAST(description AS varchar(254)) FROM pg_catalog.pg_shdescription
           WHERE classoid = 'pg_tablespace'::regclass AND objoid = t.oid) AS remarks
    FROM pg_catalog.pg_tablespace t
  UNION ALL
  SELECT 'TEMPSPACE1', 10, 1, 'T', 'IBMTEMPGROUP', (SELECT installed FROM db2compat.install), NULL
)
SELECT CAST(s.tbspace AS varchar(128)) AS tbspace,
       CAST(db2compat.authname(s.owner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(s.owner) AS char(1)) AS ownertype,
       CAST(s.created AS timestamp(6)) AS create_time,
       CAST(s.id AS integer) AS tbspaceid,
       CAST(CASE s.datatype WHEN 'T' THEN 'S' ELSE 'D' END AS char(1)) AS tbspacetype,
       CAST(s.datatype AS char(1)) AS datatype,
       CAST(32 AS integer) AS extentsize,
       CAST(32 AS integer) AS prefetchsize,
       CAST(7.5 AS double precision) AS overhead,
       CAST(0.06 AS double precision) AS transferrate,
       CAST(8192 AS integer) AS pagesize,
       CAST(s.pg AS varchar(128)) AS dbpgname,
       CAST(1 AS integer) AS bufferpoolid,
       CAST('N' AS char(1)) AS drop_recovery,
       CAST(s.pg AS varchar(128)) AS ngname,
       CAST(db2compat.authname(s.owner) AS varchar(128)) AS definer,
       s.remarks AS remarks
  FROM s;

CREATE VIEW syscat.tables AS
SELECT CAST(r.schemaname AS varchar(128)) AS tabschema,
       CAST(r.name AS varchar(128)) AS tabname,
       CAST(db2compat.authname(r.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(r.relowner) AS char(1)) AS ownertype,
       CAST(r.type AS char(1)) AS type,
       CAST('N' AS char(1)) AS status,
       CAST(r.base_schema AS varchar(128)) AS base_tabschema,
       CAST(r.base_name AS varchar(128)) AS base_tabname,
       CAST(NULL AS varchar(128)) AS rowtypeschema,
       CAST(NULL AS varchar(128)) AS rowtypename,
       db2compat.create_time('pg_class', r.oid) AS create_time,
       db2compat.alter_time('pg_class', r.oid) AS alter_time,
       db2compat.create_time('pg_class', r.oid) AS invalidate_time,
       CAST((SELECT greatest(s.last_analyze, s.last_autoanalyze) FROM pg_catalog.pg_stat_all_tables s
              WHERE s.relid = r.oid) AS timestamp(6)) AS stats_time,
       CAST((SELECT count(*) FROM pg_catalog.pg_attribute a
              WHERE a.attrelid = r.oid AND a.attnum > 0 AND NOT a.attisdropped) AS smallint) AS colcount,
       CAST(CAST(r.oid AS bigint) % 32768 AS smallint) AS tableid,
       CAST(CASE WHEN r.type = 'V' THEN 0 ELSE db2compat.tbspaceid(r.reltablespace) END AS smallint) AS tbspaceid,
       CAST(CASE WHEN r.type IN ('T', 'S') AND r.reltuples >= 0 THEN r.reltuples ELSE -1 END AS bigint) AS card,
       CAST(CASE WHEN r.type IN ('T', 'S') AND r.reltuples >= 0 THEN r.relpages ELSE -1 END AS bigint) AS npages,
       CAST(CASE WHEN r.type IN ('T', 'S') AND r.reltuples >= 0 THEN r.relpages ELSE -1 END AS bigint) AS fpages,
       CAST(CASE WHEN r.type IN ('T', 'S') AND r.reltuples >= 0 THEN 0 ELSE -1 END AS bigint) AS overflow,
       CAST(CASE WHEN r.type IN ('T', 'S') THEN db2compat.tbspace(r.reltablespace) END AS varchar(128)) AS tbspace,
       CAST(NULL AS varchar(128)) AS index_tbspace,
       CAST(NULL AS varchar(128)) AS long_tbspace,
       CAST((SELECT count(*) FROM pg_catalog.pg_constraint k
              WHERE k.conrelid = r.oid AND k.contype = 'f') AS smallint) AS parents,
       CAST((SELECT count(*) FROM pg_catalog.pg_constraint k
              WHERE k.confrelid = r.oid AND k.contype = 'f') AS smallint) AS children,
       CAST((SELECT count(*) FROM pg_catalog.pg_constraint k
              WHERE k.conrelid = r.oid AND k.confrelid = r.oid AND k.contype = 'f') AS smallint) AS selfrefs,
       CAST(coalesce((SELECT cardinality(k.conkey) FROM pg_catalog.pg_constraint k
                       WHERE k.conrelid = r.oid AND k.contype = 'p'), 0) AS smallint) AS keycolumns,
       CAST(coalesce((SELECT count(*) FROM pg_catalog.pg_index i, pg_catalog.pg_index p
                       WHERE p.indrelid = r.oid AND p.indisprimary
                         AND i.indrelid = r.oid AND i.indexrelid <= p.indexrelid), 0) AS smallint) AS keyindexid,
       CAST((SELECT count(*) FROM pg_catalog.pg_constraint k
              WHERE k.conrelid = r.oid AND k.contype = 'u') AS smallint) AS keyunique,
       CAST((SELECT count(*) FROM pg_catalog.pg_constraint k
              WHERE k.conrelid = r.oid AND k.contype = 'c') AS smallint) AS checkcount,
       CAST('N' AS char(1)) AS datacapture,
       CAST('YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY' AS char(32)) AS const_checked,
       CAST(CASE WHEN r.type IN ('T', 'S') THEN 1 END AS smallint) AS pmap_id,
       CAST(' ' AS char(1)) AS partition_mode,
       CAST('0' AS char(1)) AS log_attribute,
       CAST(-1 AS smallint) AS pctfree,
       CAST('N' AS char(1)) AS append_mode,
       CAST(CASE WHEN r.type = 'S' THEN 'D' ELSE ' ' END AS char(1)) AS refresh,
       CAST(NULL AS timestamp(6)) AS refresh_time,
       CAST(CASE WHEN r.type IN ('T', 'S') THEN 'R' ELSE ' ' END AS char(1)) AS locksize,
       CAST(' ' AS char(1)) AS volatile,
       CAST(' ' AS char(1)) AS row_format,
       CAST(' ' AS varchar(32)) AS property,
       CAST(NULL AS text) AS statistics_profile,
       CAST('N' AS char(1)) AS compression,
       CAST(CASE WHEN r.type IN ('T', 'S') THEN 'F' ELSE ' ' END AS char(1)) AS access_mode,
       CAST(NULL AS char(1)) AS clustered,
       CAST(-1 AS bigint) AS active_blocks,
       CAST('N' AS char(1)) AS droprule,
       CAST(0 AS smallint) AS maxfreespacesearch,
       CAST(-1 AS smallint) AS avgcompressedrowsize,
       CAST(-1 AS real) AS avgrowcompressionratio,
       CAST(-1 AS smallint) AS avgrowsize,
       CAST(-1 AS real) AS pctrowscompressed,
       CAST(NULL AS varchar(3)) AS logindexbuild,
       CAST(1208 AS smallint) AS codepage,
       CAST('SYSIBM' AS varchar(128)) AS collationschema,
       CAST('IDENTITY' AS varchar(128)) AS collationname,
       CAST('SYSIBM' AS varchar(128)) AS collationschema_orderby,
       CAST('IDENTITY' AS varchar(128)) AS collationname_orderby,
       CAST(' ' AS char(1)) AS encoding_scheme,
       CAST(-1 AS smallint) AS pctpagessaved,
       db2compat.alter_time('pg_class', r.oid) AS last_regen_time,
       CAST(NULL AS integer) AS secpolicyid,
       CAST(' ' AS char(1)) AS protectiongranularity,
       CAST(NULL AS integer) AS auditpolicyid,
       CAST(NULL AS varchar(128)) AS auditpolicyname,
       CAST('N' AS char(1)) AS auditexceptionenabled,
       CAST(db2compat.authname(r.relowner) AS varchar(128)) AS definer,
       CAST(' ' AS char(1)) AS oncommit,
       CAST(CASE WHEN r.relpersistence = 'u' THEN 'N' ELSE ' ' END AS char(1)) AS logged,
       CAST(' ' AS char(1)) AS onrollback,
       CAST(DATE '0001-01-01' AS date) AS lastused,
       CAST(db2compat.remarks('pg_class', r.oid) AS varchar(254)) AS remarks
  FROM db2compat.rel r;

-- Views and MQTs (DB2 keeps both here). TEXT is the whole CREATE statement.
CREATE VIEW syscat.views AS
SELECT CAST(r.schemaname AS varchar(128)) AS viewschema,
       CAST(r.name AS varchar(128)) AS viewname,
       CAST(db2compat.authname(r.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(r.relowner) AS char(1)) AS ownertype,
       CAST(1 AS smallint) AS seqno,
       CAST(CASE WHEN c.reloptions @> ARRAY['check_option=cascaded'] THEN 'C'
                 WHEN c.reloptions @> ARRAY['check_option=local'] THEN 'L'
                 ELSE 'N' END AS char(1)) AS viewcheck,
       CAST(CASE WHEN r.type = 'S' OR pg_catalog.pg_relation_is_updatable(r.oid, false) & 28 = 28
                 THEN 'N' ELSE 'Y' END AS char(1)) AS readonly,
       CAST('Y' AS char(1)) AS valid,
       CAST(r.schemaname AS varchar(128)) AS qualifier,
       CAST('"SYSIBM","SYSFUN","SYSPROC","SYSIBMADM",' || '"' || r.schemaname || '"' AS text) AS func_path,
       CAST(CASE WHEN r.type = 'S'
                 THEN 'CREATE TABLE ' || db2compat.sqlname(r.nspname) || '.' || db2compat.sqlname(r.relname)
                      || ' AS (' || rtrim(pg_catalog.pg_get_viewdef(r.oid, true), ';' || chr(10) || ' ')
                      || ') DATA INITIALLY DEFERRED REFRESH DEFERRED'
                 ELSE 'CREATE VIEW ' || db2compat.sqlname(r.nspname) || '.' || db2compat.sqlname(r.relname)
                      || ' AS ' || rtrim(pg_catalog.pg_get_viewdef(r.oid, true), ';' || chr(10) || ' ')
            END AS text) AS text,
       CAST(db2compat.authname(r.relowner) AS varchar(128)) AS definer
  FROM db2compat.rel r
  JOIN pg_catalog.pg_class c ON c.oid = r.oid
 WHERE r.type IN ('V', 'S');

CREATE VIEW syscat.columns AS
SELECT CAST(r.schemaname AS varchar(128)) AS tabschema,
       CAST(r.name AS varchar(128)) AS tabname,
       CAST(db2compat.ident(a.attname) AS varchar(128)) AS colname,
       CAST(a.attnum - 1 - (SELECT count(*) FROM pg_catalog.pg_attribute d
                             WHERE d.attrelid = a.attrelid AND d.attisdropped
                               AND d.attnum > 0 AND d.attnum < a.attnum) AS smallint) AS colno,
       CAST(t.typeschema AS varchar(128)) AS typeschema,
       CAST(t.typename AS varchar(128)) AS typename,
       CAST(t.length AS integer) AS length,
       CAST(t.scale AS smallint) AS scale,
       CAST(CASE WHEN a.attgenerated = '' AND NOT coalesce(f.rowchange, false)
                 THEN db2compat.default_text(pg_catalog.pg_get_expr(ad.adbin, ad.adrelid))
            END AS varchar(254)) AS "default",
       CAST(CASE WHEN a.attnotnull THEN 'N' ELSE 'Y' END AS char(1)) AS nulls,
       CAST(t.codepage AS smallint) AS codepage,
       CAST(CASE WHEN t.typename IN ('CLOB', 'BLOB', 'DBCLOB') THEN 'Y' ELSE ' ' END AS char(1)) AS logged,
       CAST(CASE WHEN t.typename IN ('CLOB', 'BLOB', 'DBCLOB') THEN 'N' ELSE ' ' END AS char(1)) AS compact,
       CAST(-1 AS bigint) AS colcard,
       CAST('' AS varchar(254)) AS high2key,
       CAST('' AS varchar(254)) AS low2key,
       CAST(-1 AS integer) AS avgcollen,
       CAST((SELECT array_position(k.conkey, a.attnum) FROM pg_catalog.pg_constraint k
              WHERE k.conrelid = a.attrelid AND k.contype = 'p') AS smallint) AS keyseq,
       CAST(NULL AS smallint) AS partkeyseq,
       CAST(-1 AS smallint) AS nquantiles,
       CAST(-1 AS smallint) AS nmostfreq,
       CAST(-1 AS bigint) AS numnulls,
       CAST(NULL AS varchar(128)) AS target_typeschema,
       CAST(NULL AS varchar(128)) AS target_typename,
       CAST(NULL AS varchar(128)) AS scope_tabschema,
       CAST(NULL AS varchar(128)) AS scope_tabname,
       CAST(NULL AS varchar(128)) AS source_tabschema,
       CAST(NULL AS varchar(128)) AS source_tabname,
       CAST(NULL AS char(10)) AS dl_features,
       CAST(NULL AS char(8)) AS special_props,
       CAST(coalesce(f.hidden, ' ') AS char(1)) AS hidden,
       CAST(0 AS integer) AS inline_length,
       CAST(-1 AS smallint) AS pctinlined,
       CAST(CASE WHEN a.attidentity IN ('a', 'd') THEN 'Y' ELSE 'N' END AS char(1)) AS identity,
       CAST(CASE WHEN coalesce(f.rowchange, false) THEN 'Y' ELSE 'N' END AS char(1)) AS rowchangetimestamp,
       CAST(CASE WHEN a.attidentity = 'a' OR a.attgenerated = 's' OR coalesce(f.rowchange, false) THEN 'A'
                 WHEN a.attidentity = 'd' THEN 'D' ELSE ' ' END AS char(1)) AS generated,
       CAST(CASE WHEN a.attgenerated = 's'
                 THEN 'AS (' || db2compat.expr_text(pg_catalog.pg_get_expr(ad.adbin, ad.adrelid, true)) || ')'
            END AS text) AS text,
       CAST('O' AS char(1)) AS compress,
       CAST(NULL AS double precision) AS avgdistinctperpage,
       CAST(NULL AS double precision) AS pagevarianceratio,
       CAST(-1 AS smallint) AS sub_count,
       CAST(-1 AS smallint) AS sub_delim_length,
       CAST(-1 AS integer) AS avgcollenchar,
       CAST(NULL AS bytea) AS implicitvalue,
       CAST(NULL AS varchar(128)) AS seclabelname,
       CAST(CASE WHEN t.codepage <> 0 THEN 'SYSIBM' END AS varchar(128)) AS collationschema,
       CAST(CASE WHEN t.codepage <> 0 THEN 'IDENTITY' END AS varchar(128)) AS collationname,
       CAST(db2compat.remarks('pg_class', r.oid, a.attnum) AS varchar(254)) AS remarks
  FROM db2compat.rel r
  JOIN pg_catalog.pg_attribute a ON a.attrelid = r.oid AND a.attnum > 0 AND NOT a.attisdropped
  LEFT JOIN pg_catalog.pg_attrdef ad ON ad.adrelid = a.attrelid AND ad.adnum = a.attnum
  LEFT JOIN db2compat.column_flags f ON f.relid = a.attrelid AND f.attnum = a.attnum
  CROSS JOIN LATERAL db2compat.typeinfo(a.atttypid, a.atttypmod) t;

-- Built-in types (schema SYSIBM, METATYPE 'S') and the user's types: domains
-- and enums as distinct types ('T'), composite types as structured types ('R').
CREATE VIEW syscat.datatypes AS
-- LENGTH is 0 for the types that take a length or precision, as on DB2.
WITH builtin (name, id, len) AS (VALUES
  ('BIGINT', 20, 8), ('BINARY', 43, 0), ('BLOB', 17, 0), ('BOOLEAN', 16, 1),
  ('CHARACTER', 1042, 0), ('CLOB', 25, 0), ('DATE', 1082, 4), ('DBCLOB', 26, 0),
  ('DECFLOAT', 1701, 0), ('DECIMAL', 1700, 0), ('DOUBLE', 701, 8), ('GRAPHIC', 27, 0),
  ('INTEGER', 23, 4), ('LONG VARCHAR', 28, 32700), ('LONG VARGRAPHIC', 29, 16350),
  ('REAL', 700, 4), ('REFERENCE', 30, 0), ('SMALLINT', 21, 2), ('TIME', 1083, 3),
  ('TIMESTAMP', 1114, 10), ('VARBINARY', 44, 0), ('VARCHAR', 1043, 0), ('VARGRAPHIC', 31, 0),
  ('XML', 142, 0)
)
SELECT CAST('SYSIBM' AS varchar(128)) AS typeschema,
       CAST(NULL AS varchar(128)) AS typemodulename,
       CAST(b.name AS varchar(128)) AS typename,
       CAST('SYSIBM' AS varchar(128)) AS owner,
       CAST('S' AS char(1)) AS ownertype,
       CAST(NULL AS varchar(128)) AS sourceschema,
       CAST(NULL AS varchar(128)) AS sourcemodulename,
       CAST(NULL AS varchar(128)) AS sourcename,
       CAST('S' AS char(1)) AS metatype,
       CAST(b.id AS smallint) AS typeid,
       CAST(NULL AS integer) AS typemoduleid,
       CAST(NULL AS smallint) AS sourcetypeid,
       CAST(NULL AS integer) AS sourcemoduleid,
       CAST('N' AS char(1)) AS published,
       CAST(b.len AS integer) AS length,
       CAST(0 AS smallint) AS scale,
       CAST(CASE WHEN b.name IN ('CHARACTER', 'VARCHAR', 'CLOB', 'LONG VARCHAR') THEN 1208
                 WHEN b.name IN ('GRAPHIC', 'VARGRAPHIC', 'DBCLOB', 'LONG VARGRAPHIC') THEN 1200
                 ELSE 0 END AS smallint) AS codepage,
       CAST(NULL AS varchar(128)) AS collationschema,
       CAST(NULL AS varchar(128)) AS collationname,
       CAST(NULL AS integer) AS array_length,
       (SELECT installed FROM db2compat.install) AS create_time,
       CAST(0 AS smallint) AS attrcount,
       CAST('Y' AS char(1)) AS instantiable,
       CAST('N' AS char(1)) AS with_func_access,
       CAST('Y' AS char(1)) AS final,
       CAST(0 AS integer) AS inline_length,
       CAST(0 AS integer) AS natural_inline_length,
       CAST(NULL AS varchar(128)) AS jarschema,
       CAST(NULL AS varchar(128)) AS jar_id,
       CAST(NULL AS varchar(384)) AS class,
       CAST(NULL AS char(1)) AS sqlj_representation,
       (SELECT installed FROM db2compat.install) AS alter_time,
       CAST('SYSIBM' AS varchar(128)) AS definer,
       CAST(' ' AS char(1)) AS valid,
       CAST(NULL AS varchar(128)) AS arrayindextypeschema,
       CAST(NULL AS varchar(128)) AS arrayindextypename,
       CAST(NULL AS smallint) AS arrayindextypeid,
       CAST(NULL AS integer) AS arrayindextypelength,
       CAST(NULL AS varchar(254)) AS remarks
  FROM builtin b
UNION ALL
SELECT CAST(db2compat.ident(n.nspname) AS varchar(128)),
       CAST(NULL AS varchar(128)),
       CAST(db2compat.ident(t.typname) AS varchar(128)),
       CAST(db2compat.authname(t.typowner) AS varchar(128)),
       CAST(db2compat.ownertype(t.typowner) AS char(1)),
       CAST(CASE WHEN t.typtype <> 'c' THEN s.typeschema END AS varchar(128)),
       CAST(NULL AS varchar(128)),
       CAST(CASE t.typtype WHEN 'c' THEN NULL WHEN 'e' THEN 'VARCHAR' ELSE s.typename END AS varchar(128)),
       CAST(CASE WHEN t.typtype = 'c' THEN 'R' ELSE 'T' END AS char(1)),
       CAST(CAST(t.oid AS bigint) % 32768 AS smallint),
       CAST(NULL AS integer),
       CAST(CASE WHEN t.typtype = 'd' THEN CAST(t.typbasetype AS bigint) % 32768 WHEN t.typtype = 'e' THEN 1043 END AS smallint),
       CAST(NULL AS integer),
       CAST('N' AS char(1)),
       CAST(CASE WHEN t.typtype = 'c' THEN 0 ELSE s.length END AS integer),
       CAST(CASE WHEN t.typtype = 'c' THEN 0 ELSE s.scale END AS smallint),
       CAST(CASE WHEN t.typtype = 'c' THEN 0 ELSE s.codepage END AS smallint),
       CAST(NULL AS varchar(128)),
       CAST(NULL AS varchar(128)),
       CAST(NULL AS integer),
       db2compat.create_time('pg_type', t.oid),
       CAST(CASE WHEN t.typtype = 'c'
                 THEN (SELECT count(*) FROM pg_catalog.pg_attribute a
                        WHERE a.attrelid = t.typrelid AND a.attnum > 0 AND NOT a.attisdropped)
                 ELSE 0 END AS smallint),
       CAST('Y' AS char(1)),
       CAST('N' AS char(1)),
       CAST('Y' AS char(1)),
       CAST(0 AS integer),
       CAST(0 AS integer),
       CAST(NULL AS varchar(128)),
       CAST(NULL AS varchar(128)),
       CAST(NULL AS varchar(384)),
       CAST(NULL AS char(1)),
       db2compat.alter_time('pg_type', t.oid),
       CAST(db2compat.authname(t.typowner) AS varchar(128)),
       CAST('Y' AS char(1)),
       CAST(NULL AS varchar(128)),
       CAST(NULL AS varchar(128)),
       CAST(NULL AS smallint),
       CAST(NULL AS integer),
       CAST(db2compat.remarks('pg_type', t.oid) AS varchar(254))
  FROM pg_catalog.pg_type t
  JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace
  LEFT JOIN LATERAL db2compat.typeinfo(CASE WHEN t.typtype = 'd' THEN t.typbasetype END,
                                       t.typtypmod) s ON true
 WHERE NOT db2compat.hidden_schema(n.nspname)
   AND (t.typtype IN ('d', 'e')
        OR (t.typtype = 'c' AND (SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = t.typrelid) = 'c'));

-- What views and MQTs depend on: tables, views and functions they use.
CREATE VIEW syscat.tabdep AS
SELECT DISTINCT
       CAST(v.schemaname AS varchar(128)) AS tabschema,
       CAST(v.name AS varchar(128)) AS tabname,
       CAST(v.type AS char(1)) AS dtype,
       CAST(db2compat.authname(v.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(v.relowner) AS char(1)) AS ownertype,
       CAST(CASE WHEN d.refclassid = 'pg_proc'::regclass THEN 'F'
                 ELSE coalesce(b.type, 'T') END AS char(1)) AS btype,
       CAST(CASE WHEN d.refclassid = 'pg_proc'::regclass
                 THEN (SELECT db2compat.ident(n.nspname) FROM pg_catalog.pg_proc p
                         JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE p.oid = d.refobjid)
                 ELSE b.schemaname END AS varchar(128)) AS bschema,
       CAST(NULL AS varchar(128)) AS bmodulename,
       CAST(CASE WHEN d.refclassid = 'pg_proc'::regclass
                 THEN 'SQL' || lpad(CAST(d.refobjid AS text), 15, '0')
                 ELSE b.name END AS varchar(128)) AS bname,
       CAST(NULL AS integer) AS bmoduleid,
       CAST(NULL AS smallint) AS tabauth,
       CAST(0 AS smallint) AS varauth,
       CAST(db2compat.authname(v.relowner) AS varchar(128)) AS definer
  FROM db2compat.rel v
  JOIN pg_catalog.pg_rewrite w ON w.ev_class = v.oid
  JOIN pg_catalog.pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = w.oid
                             AND d.refobjid <> v.oid
                             AND d.refclassid IN ('pg_class'::regclass, 'pg_proc'::regclass)
  LEFT JOIN db2compat.rel b ON d.refclassid = 'pg_class'::regclass AND b.oid = d.refobjid
 WHERE v.type IN ('V', 'S')
   AND (b.oid IS NOT NULL
        OR (d.refclassid = 'pg_proc'::regclass
            AND EXISTS (SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
                         WHERE p.oid = d.refobjid AND NOT db2compat.hidden_schema(n.nspname))));

GRANT SELECT ON ALL TABLES IN SCHEMA syscat TO PUBLIC;
GRANT SELECT ON db2compat.rel TO PUBLIC;

-- Further catalog views that the definition, dependency and administration
-- windows read: identity attributes, dependencies, modules, buffer pools,
-- structured type attributes, data partitions, and a few SYSIBMADM views.
-- Column sets as in DB2 9.7.

CREATE VIEW syscat.colidentattributes AS
SELECT CAST(r.schemaname AS varchar(128)) AS tabschema,
       CAST(r.name AS varchar(128)) AS tabname,
       CAST(db2compat.ident(a.attname) AS varchar(128)) AS colname,
       CAST(s.seqstart AS decimal(31, 0)) AS start,
       CAST(s.seqincrement AS decimal(31, 0)) AS increment,
       CAST(s.seqmin AS decimal(31, 0)) AS minvalue,
       CAST(s.seqmax AS decimal(31, 0)) AS maxvalue,
       CAST(CASE WHEN s.seqcycle THEN 'Y' ELSE 'N' END AS char(1)) AS cycle,
       -- PostgreSQL's identity caches 1 value unless told: DB2's default is 20
       CAST(CASE WHEN s.seqcache <= 1 THEN 20 ELSE s.seqcache END AS integer) AS cache,
       CAST('N' AS char(1)) AS "ORDER", -- as DB2 names it: a quoted "ORDER" reaches it
       CAST(coalesce(db2compat.seq_last_value(s.seqrelid) + s.seqincrement, s.seqstart) AS decimal(31, 0))
            AS nextcachefirstvalue,
       CAST(CAST(s.seqrelid AS bigint) % 2147483647 AS integer) AS seqid
  FROM db2compat.rel r
  JOIN pg_catalog.pg_attribute a ON a.attrelid = r.oid AND a.attidentity IN ('a', 'd') AND NOT a.attisdropped
  JOIN pg_catalog.pg_depend d ON d.refclassid = 'pg_class'::regclass AND d.refobjid = r.oid
                             AND d.refobjsubid = a.attnum AND d.classid = 'pg_class'::regclass AND d.deptype = 'i'
  JOIN pg_catalog.pg_sequence s ON s.seqrelid = d.objid;

-- Columns of clustering dimensions (ORGANIZE BY DIMENSIONS): PostgreSQL
-- has no multidimensional clustering, so no table here has any.
CREATE VIEW syscat.coluse AS
SELECT CAST(NULL AS varchar(128)) AS tabschema,
       CAST(NULL AS varchar(128)) AS tabname,
       CAST(NULL AS varchar(128)) AS colname,
       CAST(NULL AS smallint) AS dimension,
       CAST(NULL AS smallint) AS colseq,
       CAST(NULL AS char(1)) AS type
 WHERE false;

-- Objects that a dependent object relies on, in DB2's BTYPE letters:
-- T table, V view, S MQT, N nickname, F routine (by specific name),
-- I index, R type, Q sequence.
CREATE VIEW db2compat.depbase AS
SELECT 'pg_class'::regclass AS classid, r.oid AS objid, CAST(r.type AS char(1)) AS btype,
       r.schemaname AS bschema, r.name AS bname
  FROM db2compat.rel r
UNION ALL
SELECT 'pg_class'::regclass, c.oid, 'I', db2compat.ident(n.nspname), db2compat.ident(c.relname)
  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('i', 'I') AND NOT db2compat.hidden_schema(n.nspname)
UNION ALL
SELECT 'pg_class'::regclass, c.oid, 'Q', db2compat.ident(n.nspname), db2compat.ident(c.relname)
  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind = 'S' AND NOT db2compat.hidden_schema(n.nspname)
UNION ALL
SELECT 'pg_proc'::regclass, p.oid, 'F', p.schemaname, p.specificname
  FROM db2compat.proc p
UNION ALL
SELECT 'pg_type'::regclass, t.oid, 'R', db2compat.ident(n.nspname), db2compat.ident(t.typname)
  FROM pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace
 WHERE t.typtype IN ('d', 'e', 'c') AND NOT db2compat.hidden_schema(n.nspname)
   AND (t.typtype <> 'c' OR (SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = t.typrelid) = 'c');

-- Indexes depend on nothing DB2 would list here (no index extensions).
CREATE VIEW syscat.indexdep AS
SELECT CAST(NULL AS varchar(128)) AS indschema,
       CAST(NULL AS varchar(128)) AS indname,
       CAST(NULL AS char(1)) AS btype,
       CAST(NULL AS varchar(128)) AS bschema,
       CAST(NULL AS varchar(128)) AS bmodulename,
       CAST(NULL AS varchar(128)) AS bname,
       CAST(NULL AS integer) AS bmoduleid,
       CAST(NULL AS smallint) AS tabauth
 WHERE false;

-- A trigger depends on its table and on what its function uses.
CREATE VIEW syscat.trigdep AS
SELECT DISTINCT
       CAST(db2compat.ident(n.nspname) AS varchar(128)) AS trigschema,
       CAST(db2compat.ident(g.tgname) AS varchar(128)) AS trigname,
       CAST(b.btype AS char(1)) AS btype,
       CAST(b.bschema AS varchar(128)) AS bschema,
       CAST(NULL AS varchar(128)) AS bmodulename,
       CAST(b.bname AS varchar(128)) AS bname,
       CAST(NULL AS integer) AS bmoduleid,
       CAST(CASE WHEN b.btype IN ('T', 'V', 'S') THEN 0 END AS smallint) AS tabauth
  FROM pg_catalog.pg_trigger g
  JOIN pg_catalog.pg_class c ON c.oid = g.tgrelid
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_catalog.pg_depend d ON (d.classid = 'pg_trigger'::regclass AND d.objid = g.oid)
                              OR (d.classid = 'pg_proc'::regclass AND d.objid = g.tgfoid)
  JOIN db2compat.depbase b ON b.classid = d.refclassid AND b.objid = d.refobjid
 WHERE NOT g.tgisinternal AND NOT db2compat.hidden_schema(n.nspname)
   AND d.deptype IN ('n', 'a') AND NOT (d.refclassid = 'pg_proc'::regclass AND d.refobjid = g.tgfoid);

CREATE VIEW syscat.routinedep AS
SELECT DISTINCT
       CAST(p.schemaname AS varchar(128)) AS routineschema,
       CAST(NULL AS varchar(128)) AS routinemodulename,
       CAST(p.specificname AS varchar(128)) AS specificname,
       CAST(NULL AS integer) AS routinemoduleid,
       CAST(b.btype AS char(1)) AS btype,
       CAST(b.bschema AS varchar(128)) AS bschema,
       CAST(NULL AS varchar(128)) AS bmodulename,
       CAST(b.bname AS varchar(128)) AS bname,
       CAST(NULL AS integer) AS bmoduleid,
       CAST(CASE WHEN b.btype IN ('T', 'V', 'S') THEN 0 END AS smallint) AS tabauth,
       CAST(p.name AS varchar(128)) AS routinename
  FROM db2compat.proc p
  JOIN pg_catalog.pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'n'
  JOIN db2compat.depbase b ON b.classid = d.refclassid AND b.objid = d.refobjid;

-- Primary key and unique constraints depend on their index, check
-- constraints on the routines they call.
CREATE VIEW syscat.constdep AS
SELECT CAST(k.constname AS varchar(128)) AS constname,
       CAST(k.schemaname AS varchar(128)) AS tabschema,
       CAST(k.tabname AS varchar(128)) AS tabname,
       CAST(b.btype AS char(1)) AS btype,
       CAST(b.bschema AS varchar(128)) AS bschema,
       CAST(NULL AS varchar(128)) AS bmodulename,
       CAST(b.bname AS varchar(128)) AS bname,
       CAST(NULL AS integer) AS bmoduleid
  FROM db2compat.con k
  JOIN db2compat.depbase b ON b.classid = 'pg_class'::regclass AND b.objid = k.conindid
 WHERE k.contype IN ('p', 'u')
UNION ALL
SELECT k.constname, k.schemaname, k.tabname, b.btype, b.bschema, NULL, b.bname, NULL
  FROM db2compat.con k
  JOIN pg_catalog.pg_depend d ON d.classid = 'pg_constraint'::regclass AND d.objid = k.oid
                             AND d.refclassid = 'pg_proc'::regclass
  JOIN db2compat.depbase b ON b.classid = d.refclassid AND b.objid = d.refobjid
 WHERE k.contype = 'c';

-- PostgreSQL has no modules: the view exists, empty.
CREATE VIEW syscat.modules AS
SELECT CAST(NULL AS varchar(128)) AS moduleschema,
       CAST(NULL AS varchar(128)) AS modulename,
       CAST(NULL AS integer) AS moduleid,
       CAST(NULL AS varchar(10)) AS dialect,
       CAST(NULL AS varchar(128)) AS owner,
       CAST(NULL AS char(1)) AS ownertype,
       CAST(NULL AS char(1)) AS moduletype,
       CAST(NULL AS varchar(128)) AS base_moduleschema,
       CAST(NULL AS varchar(128)) AS base_modulename,
       CAST(NULL AS timestamp(6)) AS create_time,
       CAST(NULL AS varchar(254)) AS remarks
 WHERE false;

-- The one buffer pool every table space uses (shared_buffers in pages).
CREATE VIEW syscat.bufferpools AS
SELECT CAST('IBMDEFAULTBP' AS varchar(128)) AS bpname,
       CAST(1 AS integer) AS bufferpoolid,
       CAST(NULL AS varchar(128)) AS dbpgname,
       CAST(-2 AS integer) AS npages,
       CAST(8192 AS integer) AS pagesize,
       CAST('N' AS char(1)) AS estore,
       CAST(0 AS integer) AS numblockpages,
       CAST(0 AS integer) AS blocksize,
       CAST(NULL AS varchar(128)) AS ngname;

-- Attributes of structured (composite) types.
CREATE VIEW syscat.attributes AS
SELECT CAST(db2compat.ident(n.nspname) AS varchar(128)) AS typeschema,
       CAST(NULL AS varchar(128)) AS typemodulename,
       CAST(db2compat.ident(t.typname) AS varchar(128)) AS typename,
       CAST(db2compat.ident(a.attname) AS varchar(128)) AS attr_name,
       CAST(i.typeschema AS varchar(128)) AS attr_typeschema,
       CAST(NULL AS varchar(128)) AS attr_typemodulename,
       CAST(i.typename AS varchar(128)) AS attr_typename,
       CAST(NULL AS varchar(128)) AS target_typeschema,
       CAST(NULL AS varchar(128)) AS target_typemodulename,
       CAST(NULL AS varchar(128)) AS target_typename,
       CAST(db2compat.ident(n.nspname) AS varchar(128)) AS source_typeschema,
       CAST(NULL AS varchar(128)) AS source_typemodulename,
       CAST(db2compat.ident(t.typname) AS varchar(128)) AS source_typename,
       CAST(a.attnum AS smallint) AS ordinal,
       CAST(i.length AS integer) AS length,
       CAST(i.scale AS smallint) AS scale,
       CAST(i.codepage AS smallint) AS codepage,
       CAST(CASE WHEN i.codepage <> 0 THEN 'SYSIBM' END AS varchar(128)) AS collationschema,
       CAST(CASE WHEN i.codepage <> 0 THEN 'IDENTITY' END AS varchar(128)) AS collationname,
       CAST(CASE WHEN i.typename IN ('CLOB', 'BLOB', 'DBCLOB') THEN 'Y' ELSE ' ' END AS char(1)) AS logged,
       CAST(CASE WHEN i.typename IN ('CLOB', 'BLOB', 'DBCLOB') THEN 'N' ELSE ' ' END AS char(1)) AS compact,
       CAST(NULL AS char(10)) AS dl_features,
       CAST(NULL AS varchar(256)) AS java_fieldname
  FROM pg_catalog.pg_type t
  JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace
  JOIN pg_catalog.pg_class c ON c.oid = t.typrelid AND c.relkind = 'c'
  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
  CROSS JOIN LATERAL db2compat.typeinfo(a.atttypid, a.atttypmod) i
 WHERE NOT db2compat.hidden_schema(n.nspname);

-- Every table is one data partition, as an unpartitioned DB2 table is.
CREATE VIEW syscat.datapartitions AS
SELECT CAST('PART0' AS varchar(128)) AS datapartitionname,
       CAST(t.tabschema AS varchar(128)) AS tabschema,
       CAST(t.tabname AS varchar(128)) AS tabname,
       CAST(0 AS smallint) AS datapartitionid,
       CAST(t.tbspaceid AS smallint) AS tbspaceid,
       CAST(t.tableid AS integer) AS partitionobjectid,
       CAST(t.tbspaceid AS smallint) AS long_tbspaceid,
       CAST('F' AS char(1)) AS access_mode,
       CAST('' AS varchar(32)) AS status,
       CAST(0 AS integer) AS seqno,
       CAST('Y' AS char(1)) AS lowinclusive,
       CAST('' AS varchar(512)) AS lowvalue,
       CAST('Y' AS char(1)) AS highinclusive,
       CAST('' AS varchar(512)) AS highvalue,
       CAST(t.tbspaceid AS smallint) AS index_tbspaceid,
       CAST(-1 AS smallint) AS avgrowsize,
       t.card, t.overflow, t.npages, t.fpages, t.active_blocks,
       t.pctrowscompressed, CAST(t.pctpagessaved AS smallint) AS pctpagesaved,
       t.avgcompressedrowsize, t.avgrowcompressionratio,
       t.stats_time, t.lastused
  FROM syscat.tables t
 WHERE t.type IN ('T', 'S');

CREATE VIEW syscat.datapartitionexpression AS
SELECT CAST(NULL AS varchar(128)) AS tabschema,
       CAST(NULL AS varchar(128)) AS tabname,
       CAST(NULL AS smallint) AS datapartitionkeyseq,
       CAST(NULL AS text) AS datapartitionexpression,
       CAST(NULL AS char(1)) AS nullsfirst
 WHERE false;

CREATE VIEW syscat.indexpartitions AS
SELECT CAST(NULL AS varchar(128)) AS indschema,
       CAST(NULL AS varchar(128)) AS indname,
       CAST(NULL AS varchar(128)) AS tabschema,
       CAST(NULL AS varchar(128)) AS tabname,
       CAST(NULL AS smallint) AS iid,
       CAST(NULL AS smallint) AS indpartitiontbspaceid,
       CAST(NULL AS integer) AS indpartitionobjectid,
       CAST(NULL AS smallint) AS datapartitionid,
       CAST(NULL AS bigint) AS indcard,
       CAST(NULL AS bigint) AS nleaf,
       CAST(NULL AS bigint) AS num_empty_leafs,
       CAST(NULL AS bigint) AS numrids,
       CAST(NULL AS bigint) AS numrids_deleted,
       CAST(NULL AS bigint) AS fullkeycard,
       CAST(NULL AS smallint) AS nlevels,
       CAST(NULL AS smallint) AS clusterratio,
       CAST(NULL AS double precision) AS clusterfactor,
       CAST(NULL AS bigint) AS firstkeycard,
       CAST(NULL AS bigint) AS first2keycard,
       CAST(NULL AS bigint) AS first3keycard,
       CAST(NULL AS bigint) AS first4keycard,
       CAST(NULL AS integer) AS avgleafkeysize,
       CAST(NULL AS integer) AS avgnleafkeysize,
       CAST(NULL AS smallint) AS pctfree,
       CAST(NULL AS varchar(520)) AS page_fetch_pairs,
       CAST(NULL AS bigint) AS sequential_pages,
       CAST(NULL AS integer) AS density,
       CAST(NULL AS double precision) AS average_sequence_gap,
       CAST(NULL AS double precision) AS average_sequence_fetch_gap,
       CAST(NULL AS double precision) AS average_sequence_pages,
       CAST(NULL AS double precision) AS average_sequence_fetch_pages,
       CAST(NULL AS double precision) AS average_random_pages,
       CAST(NULL AS double precision) AS average_random_fetch_pages,
       CAST(NULL AS timestamp(6)) AS stats_time,
       CAST(NULL AS char(1)) AS compression,
       CAST(NULL AS smallint) AS pctpagessaved
 WHERE false;

-- Administrative views: product and configuration.
CREATE VIEW sysibmadm.env_prod_info AS
SELECT CAST('ESE' AS varchar(26)) AS installed_prod,
       CAST('DB2 Enterprise Server Edition' AS varchar(100)) AS installed_prod_fullname,
       CAST('Y' AS varchar(26)) AS license_installed,
       CAST(coalesce(substring(db2compat.service_level() FROM '(?i)v(\d+\.\d+)'), '9.7') AS varchar(26)) AS prod_release,
       CAST('LICENSED' AS varchar(50)) AS license_type;

-- Database configuration: a few of DB2's parameters, filled from the
-- server's settings where one corresponds.
CREATE VIEW sysibmadm.dbcfg AS
SELECT CAST(c.name AS varchar(32)) AS name,
       CAST(c.value AS varchar(1024)) AS value,
       CAST('NONE' AS varchar(10)) AS value_flags,
       CAST(c.value AS varchar(1024)) AS deferred_value,
       CAST('NONE' AS varchar(10)) AS deferred_value_flags,
       CAST(c.datatype AS varchar(128)) AS datatype,
       CAST(0 AS smallint) AS dbpartitionnum
  FROM (VALUES
    ('codeset', 'UTF-8', 'VARCHAR(9)'),
    ('codepage', '1208', 'BIGINT'),
    ('territory', 'JP', 'VARCHAR(5)'),
    ('pagesize', current_setting('block_size'), 'BIGINT'),
    ('buffpage', '1000', 'BIGINT'),
    ('locktimeout', '-1', 'INTEGER'),
    ('logprimary', '13', 'SMALLINT'),
    ('logsecond', '4', 'SMALLINT'),
    ('logfilsiz', '1024', 'BIGINT'),
    ('maxappls', current_setting('max_connections'), 'INTEGER'),
    ('autorestart', 'ON', 'VARCHAR(3)'),
    ('dft_queryopt', '5', 'INTEGER'),
    ('dft_table_org', 'ROW', 'VARCHAR(6)'),
    ('string_units', 'SYSTEM', 'VARCHAR(11)')
  ) AS c(name, value, datatype);

CREATE VIEW sysibmadm.dbmcfg AS
SELECT CAST(c.name AS varchar(32)) AS name,
       CAST(c.value AS varchar(256)) AS value,
       CAST('NONE' AS varchar(10)) AS value_flags,
       CAST(c.value AS varchar(256)) AS deferred_value,
       CAST('NONE' AS varchar(10)) AS deferred_value_flags,
       CAST(c.datatype AS varchar(128)) AS datatype
  FROM (VALUES
    ('dftdbpath', '/home/db2inst1', 'VARCHAR(215)'),
    ('catalog_noauth', 'NO', 'VARCHAR(3)'),
    ('svcename', current_setting('port'), 'VARCHAR(14)'),
    ('instance_memory', 'AUTOMATIC', 'BIGINT'),
    ('diaglevel', '3', 'INTEGER'),
    ('authentication', 'SERVER', 'VARCHAR(32)')
  ) AS c(name, value, datatype);

CREATE VIEW sysibmadm.reg_variables AS
SELECT CAST(0 AS smallint) AS dbpartitionnum,
       CAST(v.name AS varchar(256)) AS reg_var_name,
       CAST(v.value AS varchar(2048)) AS reg_var_value,
       CAST(0 AS smallint) AS is_aggregate,
       CAST(NULL AS varchar(256)) AS aggregate_name,
       CAST('I' AS char(1)) AS level
  FROM (VALUES ('DB2COMM', 'TCPIP'), ('DB2CODEPAGE', '1208')) AS v(name, value);

GRANT SELECT ON ALL TABLES IN SCHEMA syscat, sysibmadm TO PUBLIC;
GRANT SELECT ON db2compat.depbase TO PUBLIC;

-- SYSCAT views of indexes and constraints (DB2 9.7 column sets).

CREATE VIEW syscat.indexes AS
SELECT CAST(db2compat.ident(n.nspname) AS varchar(128)) AS indschema,
       CAST(db2compat.ident(c.relname) AS varchar(128)) AS indname,
       CAST(db2compat.authname(c.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(c.relowner) AS char(1)) AS ownertype,
       CAST(r.schemaname AS varchar(128)) AS tabschema,
       CAST(r.name AS varchar(128)) AS tabname,
       CAST(db2compat.colnames(i.indexrelid) AS varchar(640)) AS colnames,
       CAST(CASE WHEN i.indisprimary THEN 'P' WHEN i.indisunique THEN 'U' ELSE 'D' END AS char(1)) AS uniquerule,
       CAST(CASE WHEN i.indisunique THEN 'N' ELSE ' ' END AS char(1)) AS made_unique,
       CAST(i.indnatts AS smallint) AS colcount,
       CAST(CASE WHEN i.indisunique THEN i.indnkeyatts ELSE -1 END AS smallint) AS unique_colcount,
       CAST(CASE WHEN i.indisclustered THEN 'CLUS' ELSE 'REG' END AS varchar(4)) AS indextype,
       CAST(' ' AS char(1)) AS entrytype,
       CAST(-1 AS smallint) AS pctfree,
       CAST((SELECT count(*) FROM pg_catalog.pg_index o
              WHERE o.indrelid = i.indrelid AND o.indexrelid <= i.indexrelid) AS smallint) AS iid,
       CAST(CASE WHEN c.reltuples >= 0 THEN c.relpages ELSE -1 END AS bigint) AS nleaf,
       CAST(-1 AS smallint) AS nlevels,
       CAST(-1 AS bigint) AS firstkeycard,
       CAST(-1 AS bigint) AS first2keycard,
       CAST(-1 AS bigint) AS first3keycard,
       CAST(-1 AS bigint) AS first4keycard,
       CAST(-1 AS bigint) AS fullkeycard,
       CAST(-1 AS smallint) AS clusterratio,
       CAST(-1 AS double precision) AS clusterfactor,
       CAST(-1 AS bigint) AS sequential_pages,
       CAST(-1 AS integer) AS density,
       CAST(CASE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k WHERE k.conindid = i.indexrelid
                                 AND k.contype IN ('p', 'u', 'x')) THEN 0 ELSE 1 END AS smallint) AS user_defined,
       CAST(CASE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k WHERE k.conindid = i.indexrelid
                                 AND k.contype IN ('p', 'u', 'x')) THEN 1 ELSE 0 END AS smallint) AS system_required,
       db2compat.create_time('pg_class', c.oid) AS create_time,
       CAST((SELECT greatest(s.last_analyze, s.last_autoanalyze) FROM pg_catalog.pg_stat_all_tables s
              WHERE s.relid = i.indrelid) AS timestamp(6)) AS stats_time,
       CAST('' AS varchar(520)) AS page_fetch_pairs,
       CAST(0 AS smallint) AS minpctused,
       CAST('Y' AS char(1)) AS reverse_scans,
       CAST(6 AS smallint) AS internal_format,
       CAST('N' AS char(1)) AS compression,
       CAST(NULL AS varchar(128)) AS ieschema,
       CAST(NULL AS varchar(128)) AS iename,
       CAST(NULL AS text) AS iearguments,
       CAST(CAST(c.oid AS bigint) % 2147483647 AS integer) AS index_objectid,
       CAST(-1 AS bigint) AS numrids,
       CAST(-1 AS bigint) AS numrids_deleted,
       CAST(-1 AS bigint) AS num_empty_leafs,
       CAST(-1 AS double precision) AS average_random_fetch_pages,
       CAST(-1 AS double precision) AS average_random_pages,
       CAST(-1 AS double precision) AS average_sequence_gap,
       CAST(-1 AS double precision) AS average_sequence_fetch_gap,
       CAST(-1 AS double precision) AS average_sequence_pages,
       CAST(-1 AS double precision) AS average_sequence_fetch_pages,
       CAST(db2compat.tbspaceid(c.reltablespace) AS smallint) AS tbspaceid,
       CAST(-1 AS smallint) AS level2pctfree,
       CAST('N' AS char(1)) AS pagesplit,
       CAST(-1 AS smallint) AS avgpartition_clusterratio,
       CAST(-1 AS double precision) AS avgpartition_clusterfactor,
       CAST('' AS varchar(520)) AS avgpartition_page_fetch_pairs,
       CAST(-1 AS smallint) AS pctpagessaved,
       CAST(-1 AS double precision) AS datapartition_clusterfactor,
       CAST(CASE WHEN c.reltuples >= 0 THEN c.reltuples ELSE -1 END AS bigint) AS indcard,
       CAST(-1 AS integer) AS avgleafkeysize,
       CAST(-1 AS integer) AS avgnleafkeysize,
       CAST(64 AS integer) AS os_ptr_size,
       CAST('Y' AS char(1)) AS collectstatistcs,
       CAST(db2compat.authname(c.relowner) AS varchar(128)) AS definer,
       CAST(DATE '0001-01-01' AS date) AS lastused,
       CAST(db2compat.remarks('pg_class', c.oid) AS varchar(254)) AS remarks
  FROM pg_catalog.pg_index i
  JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  JOIN db2compat.rel r ON r.oid = i.indrelid;

-- Key columns ('A'/'D') and INCLUDE columns ('I') of each index.
CREATE VIEW syscat.indexcoluse AS
SELECT CAST(db2compat.ident(n.nspname) AS varchar(128)) AS indschema,
       CAST(db2compat.ident(c.relname) AS varchar(128)) AS indname,
       CAST(CASE WHEN k.attnum = 0 THEN pg_catalog.pg_get_indexdef(i.indexrelid, CAST(k.n AS integer), true)
                 ELSE db2compat.ident(a.attname) END AS varchar(128)) AS colname,
       CAST(k.n AS smallint) AS colseq,
       CAST(CASE WHEN k.n > i.indnkeyatts THEN 'I'
                 WHEN i.indoption[k.n - 1] & 1 = 1 THEN 'D' ELSE 'A' END AS char(1)) AS colorder,
       CAST(CASE WHEN t.typcollation <> 0 THEN 'SYSIBM' END AS varchar(128)) AS collationschema,
       CAST(CASE WHEN t.typcollation <> 0 THEN 'IDENTITY' END AS varchar(128)) AS collationname
  FROM pg_catalog.pg_index i
  JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  JOIN db2compat.rel r ON r.oid = i.indrelid
  CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, n)
  LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
  LEFT JOIN pg_catalog.pg_type t ON t.oid = a.atttypid;

-- Constraints of visible tables: p primary, u unique, f foreign, c check.
CREATE VIEW db2compat.con AS
SELECT k.oid, k.conname, k.contype, k.conrelid, k.confrelid, k.conkey, k.confkey, k.conindid,
       k.confupdtype, k.confdeltype, k.conbin, r.relowner, r.schemaname, r.name AS tabname,
       db2compat.ident(k.conname) AS constname, k.convalidated
  FROM pg_catalog.pg_constraint k
  JOIN db2compat.rel r ON r.oid = k.conrelid
 WHERE k.contype IN ('p', 'u', 'f', 'c');

CREATE VIEW syscat.tabconst AS
SELECT CAST(k.constname AS varchar(128)) AS constname,
       CAST(k.schemaname AS varchar(128)) AS tabschema,
       CAST(k.tabname AS varchar(128)) AS tabname,
       CAST(db2compat.authname(k.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(k.relowner) AS char(1)) AS ownertype,
       CAST(CASE k.contype WHEN 'p' THEN 'P' WHEN 'u' THEN 'U' WHEN 'f' THEN 'F' ELSE 'K' END AS char(1)) AS type,
       -- A key added NOT VALID stands for DB2's informational (NOT ENFORCED)
       -- key: rows that break it may exist.
       CAST(CASE WHEN k.convalidated THEN 'Y' ELSE 'N' END AS char(1)) AS enforced,
       CAST(CASE WHEN k.convalidated THEN 'I' ELSE 'N' END AS char(1)) AS checkexistingdata,
       CAST('Y' AS char(1)) AS enablequeryopt,
       CAST(db2compat.authname(k.relowner) AS varchar(128)) AS definer,
       CAST(db2compat.remarks('pg_constraint', k.oid) AS varchar(254)) AS remarks
  FROM db2compat.con k;

-- Columns of primary key, unique and foreign key constraints.
CREATE VIEW syscat.keycoluse AS
SELECT CAST(k.constname AS varchar(128)) AS constname,
       CAST(k.schemaname AS varchar(128)) AS tabschema,
       CAST(k.tabname AS varchar(128)) AS tabname,
       CAST(db2compat.ident(a.attname) AS varchar(128)) AS colname,
       CAST(c.n AS smallint) AS colseq
  FROM db2compat.con k
  CROSS JOIN LATERAL unnest(k.conkey) WITH ORDINALITY AS c(attnum, n)
  JOIN pg_catalog.pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = c.attnum
 WHERE k.contype IN ('p', 'u', 'f');

-- TEXT is the check condition alone, as DB2 stores it.
CREATE VIEW syscat.checks AS
SELECT CAST(k.constname AS varchar(128)) AS constname,
       CAST(db2compat.authname(k.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(k.relowner) AS char(1)) AS ownertype,
       CAST(k.schemaname AS varchar(128)) AS tabschema,
       CAST(k.tabname AS varchar(128)) AS tabname,
       db2compat.create_time('pg_constraint', k.oid) AS create_time,
       CAST(k.schemaname AS varchar(128)) AS qualifier,
       CAST('C' AS char(1)) AS type,
       CAST('"SYSIBM","SYSFUN","SYSPROC","SYSIBMADM",' || '"' || k.schemaname || '"' AS text) AS func_path,
       CAST(db2compat.expr_text(regexp_replace(pg_catalog.pg_get_expr(k.conbin, k.conrelid, true),
                                         '^\((.*)\)$', '\1')) AS text) AS text,
       CAST(-1 AS smallint) AS percentvalid,
       CAST('SYSIBM' AS varchar(128)) AS collationschema,
       CAST('IDENTITY' AS varchar(128)) AS collationname,
       CAST('SYSIBM' AS varchar(128)) AS collationschema_orderby,
       CAST('IDENTITY' AS varchar(128)) AS collationname_orderby,
       CAST(db2compat.authname(k.relowner) AS varchar(128)) AS definer
  FROM db2compat.con k
 WHERE k.contype = 'c'
UNION ALL
-- DB2 keeps each generated column's expression as a system check (TYPE 'S').
SELECT CAST('SQL' || lpad(CAST(a.attrelid AS text) || lpad(CAST(a.attnum AS text), 3, '0'), 15, '0') AS varchar(128)),
       CAST(db2compat.authname(r.relowner) AS varchar(128)),
       CAST(db2compat.ownertype(r.relowner) AS char(1)),
       CAST(r.schemaname AS varchar(128)),
       CAST(r.name AS varchar(128)),
       db2compat.create_time('pg_class', r.oid),
       CAST(r.schemaname AS varchar(128)),
       CAST('S' AS char(1)),
       CAST('"SYSIBM","SYSFUN","SYSPROC","SYSIBMADM",' || '"' || r.schemaname || '"' AS text),
       CAST(db2compat.sqlname(a.attname) || ' = (' || db2compat.expr_text(pg_catalog.pg_get_expr(ad.adbin, ad.adrelid, true))
            || ')' AS text),
       CAST(-1 AS smallint),
       CAST('SYSIBM' AS varchar(128)),
       CAST('IDENTITY' AS varchar(128)),
       CAST('SYSIBM' AS varchar(128)),
       CAST('IDENTITY' AS varchar(128)),
       CAST(db2compat.authname(r.relowner) AS varchar(128))
  FROM db2compat.rel r
  JOIN pg_catalog.pg_attribute a ON a.attrelid = r.oid AND a.attgenerated = 's' AND NOT a.attisdropped
  JOIN pg_catalog.pg_attrdef ad ON ad.adrelid = a.attrelid AND ad.adnum = a.attnum;

CREATE VIEW syscat.colchecks AS
SELECT CAST(k.constname AS varchar(128)) AS constname,
       CAST(k.schemaname AS varchar(128)) AS tabschema,
       CAST(k.tabname AS varchar(128)) AS tabname,
       CAST(db2compat.ident(a.attname) AS varchar(128)) AS colname,
       CAST('R' AS char(1)) AS usage
  FROM db2compat.con k
  CROSS JOIN LATERAL unnest(k.conkey) AS c(attnum)
  JOIN pg_catalog.pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = c.attnum
 WHERE k.contype = 'c';

-- Foreign keys. REFKEYNAME is the parent's primary key or unique constraint.
CREATE VIEW syscat."references" AS
SELECT CAST(k.constname AS varchar(128)) AS constname,
       CAST(k.schemaname AS varchar(128)) AS tabschema,
       CAST(k.tabname AS varchar(128)) AS tabname,
       CAST(db2compat.authname(k.relowner) AS varchar(128)) AS owner,
       CAST(db2compat.ownertype(k.relowner) AS char(1)) AS ownertype,
       CAST(coalesce((SELECT db2compat.ident(p.conname) FROM pg_catalog.pg_constraint p
                       WHERE p.conindid = k.conindid AND p.conrelid = k.confrelid
                         AND p.contype IN ('p', 'u') LIMIT 1),
                     (SELECT db2compat.ident(c.relname) FROM pg_catalog.pg_class c WHERE c.oid = k.conindid))
            AS varchar(128)) AS refkeyname,
       CAST(p.schemaname AS varchar(128)) AS reftabschema,
       CAST(p.name AS varchar(128)) AS reftabname,
       CAST(cardinality(k.conkey) AS smallint) AS colcount,
       CAST(CASE k.confdeltype WHEN 'c' THEN 'C' WHEN 'n' THEN 'N' WHEN 'r' THEN 'R' ELSE 'A' END AS char(1)) AS deleterule,
       CAST(CASE k.confupdtype WHEN 'r' THEN 'R' ELSE 'A' END AS char(1)) AS updaterule,
       db2compat.create_time('pg_constraint', k.oid) AS create_time,
       CAST(db2compat.keycolnames(k.conrelid, k.conkey) AS varchar(640)) AS fk_colnames,
       CAST(db2compat.keycolnames(k.confrelid, k.confkey) AS varchar(640)) AS pk_colnames,
       CAST(db2compat.authname(k.relowner) AS varchar(128)) AS definer
  FROM db2compat.con k
  JOIN db2compat.rel p ON p.oid = k.confrelid
 WHERE k.contype = 'f';

GRANT SELECT ON ALL TABLES IN SCHEMA syscat TO PUBLIC;
GRANT SELECT ON db2compat.con TO PUBLIC;

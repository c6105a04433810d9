-- SYSIBM, SYSIBMADM and SYSPROC objects.

CREATE VIEW sysibm.sysdummy1 AS
SELECT CAST('Y' AS char(1)) AS ibmreqd;

-- The server level the catalog reports: DB2 9.7 fix pack 0 unless the
-- setting db2compat.service_level says otherwise ("Db2 v11.5.8.0"; testdb/start
-- --level 11.5 sets it for the database).
CREATE FUNCTION db2compat.service_level() RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(nullif(current_setting('db2compat.service_level', true), ''), 'DB2 v9.7.0.441');

-- Instance information.
CREATE FUNCTION sysproc.env_get_inst_info()
RETURNS TABLE (inst_name varchar(128), is_inst_partitionable smallint, num_dbpartitions integer,
               inst_ptr_size integer, release_num varchar(128), service_level varchar(128),
               bld_level varchar(128), ptf varchar(128), fixpack_num integer)
LANGUAGE sql STABLE AS $$
  SELECT CAST('DB2INST1' AS varchar(128)), CAST(0 AS smallint), 1, 64,
         CAST('0d0a0108' AS varchar(128)), CAST(db2compat.service_level() AS varchar(128)),
         CAST('s090521' AS varchar(128)),
         CAST('PostgreSQL ' || current_setting('server_version') AS varchar(128)), 0
$$;

CREATE VIEW sysibmadm.env_inst_info AS
SELECT * FROM sysproc.env_get_inst_info();

-- Every object owned by a user (not by the system), one row each.
CREATE VIEW sysibmadm.objectowners AS
SELECT CAST(o.owner AS varchar(128)) AS owner,
       CAST(o.ownertype AS varchar(1)) AS ownertype,
       CAST(o.objectname AS varchar(128)) AS objectname,
       CAST(o.objectschema AS varchar(128)) AS objectschema,
       CAST(o.objecttype AS varchar(24)) AS objecttype
  FROM (
    SELECT owner, ownertype, tabname AS objectname, tabschema AS objectschema,
           CASE type WHEN 'T' THEN 'TABLE' WHEN 'V' THEN 'VIEW' WHEN 'A' THEN 'ALIAS'
                     WHEN 'S' THEN 'MATERIALIZED QUERY TABLE' WHEN 'N' THEN 'NICKNAME'
                     WHEN 'G' THEN 'TABLE' END AS objecttype
      FROM syscat.tables
    UNION ALL
    SELECT owner, ownertype, indname, indschema, 'INDEX' FROM syscat.indexes
    UNION ALL
    SELECT owner, ownertype, trigname, trigschema, 'TRIGGER' FROM syscat.triggers
    UNION ALL
    SELECT owner, ownertype, seqname, seqschema, 'SEQUENCE' FROM syscat.sequences WHERE seqtype = 'S'
    UNION ALL
    -- DB2 lists routines by their specific names: a routine name may be overloaded.
    SELECT owner, ownertype, specificname, routineschema,
           CASE routinetype WHEN 'P' THEN 'PROCEDURE' WHEN 'M' THEN 'METHOD' ELSE 'FUNCTION' END
      FROM syscat.routines
    UNION ALL
    SELECT owner, ownertype, typename, typeschema, 'DATATYPE' FROM syscat.datatypes WHERE metatype <> 'S'
    UNION ALL
    SELECT owner, ownertype, constname, tabschema, 'TABLE CONSTRAINT' FROM syscat.tabconst
    UNION ALL
    SELECT owner, ownertype, schemaname, '', 'SCHEMA' FROM syscat.schemata
    UNION ALL
    SELECT owner, ownertype, tbspace, '', 'TABLESPACE' FROM syscat.tablespaces
  ) o
 WHERE o.ownertype = 'U';

GRANT SELECT ON ALL TABLES IN SCHEMA sysibm, sysibmadm TO PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA sysproc TO PUBLIC;

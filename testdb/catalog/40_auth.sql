-- SYSCAT views of roles and privileges (DB2 9.7 column sets).
--
-- Privileges come from PostgreSQL's ACLs (the built-in defaults when none
-- was set). The owner of an object appears as DB2 shows its creator: granted
-- by SYSIBM, holding CONTROL and every privilege with the grant option ('G').
-- Rows granted to the bootstrap superuser (SYSIBM) are left out.

-- Privilege letter L of a set of exploded ACL items: 'G' with grant option,
-- 'Y' without, 'N' not held.
CREATE FUNCTION db2compat.auth(privs text[], grantable boolean[], priv text) RETURNS char
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN EXISTS (SELECT 1 FROM unnest(privs, grantable) AS u(p, g) WHERE p = priv AND g) THEN 'G'
            WHEN priv = ANY (privs) THEN 'Y' ELSE 'N' END;

CREATE VIEW syscat.roles AS
SELECT CAST(db2compat.ident(r.rolname) AS varchar(128)) AS rolename,
       CAST(CAST(r.oid AS bigint) % 2147483647 AS integer) AS roleid,
       CAST((SELECT installed FROM db2compat.install) AS timestamp(6)) AS create_time,
       CAST(NULL AS integer) AS auditpolicyid,
       CAST(NULL AS varchar(128)) AS auditpolicyname,
       CAST('N' AS char(1)) AS auditexceptionenabled,
       (SELECT CAST(description AS varchar(254)) FROM pg_catalog.pg_shdescription
         WHERE classoid = 'pg_authid'::regclass AND objoid = r.oid) AS remarks
  FROM pg_catalog.pg_roles r
 WHERE r.rolname !~ '^pg_' AND r.oid <> 10 AND db2compat.granteetype(r.oid) = 'R';

CREATE VIEW syscat.roleauth AS
SELECT CAST(db2compat.authname(m.grantor) AS varchar(128)) AS grantor,
       CAST(db2compat.ownertype(m.grantor) AS char(1)) AS grantortype,
       CAST(db2compat.authname(m.member) AS varchar(128)) AS grantee,
       CAST(db2compat.granteetype(m.member) AS char(1)) AS granteetype,
       CAST(db2compat.ident(r.rolname) AS varchar(128)) AS rolename,
       CAST(CAST(r.oid AS bigint) % 2147483647 AS integer) AS roleid,
       CAST(CASE WHEN m.admin_option THEN 'Y' ELSE 'N' END AS char(1)) AS admin
  FROM pg_catalog.pg_auth_members m
  JOIN pg_catalog.pg_roles r ON r.oid = m.roleid
 WHERE r.rolname !~ '^pg_' AND db2compat.granteetype(r.oid) = 'R';

-- Tables and views.
CREATE VIEW syscat.tabauth AS
WITH e AS (
  SELECT r.oid, r.schemaname, r.name, r.type, r.relowner, x.grantee,
         CASE WHEN x.grantee = r.relowner AND x.grantor = r.relowner THEN 10 ELSE x.grantor END AS grantor,
         x.privilege_type, x.is_grantable OR x.grantee = r.relowner AS is_grantable
    FROM db2compat.rel r
    JOIN pg_catalog.pg_class c ON c.oid = r.oid
    CROSS JOIN LATERAL aclexplode(coalesce(c.relacl, acldefault('r', c.relowner))) x
   WHERE x.grantee <> 10
), g AS (
  SELECT oid, schemaname, name, type, relowner, grantor, grantee,
         array_agg(privilege_type) AS privs, array_agg(is_grantable) AS grantable
    FROM e GROUP BY oid, schemaname, name, type, relowner, grantor, grantee
)
SELECT CAST(db2compat.authname(g.grantor) AS varchar(128)) AS grantor,
       CAST(db2compat.ownertype(g.grantor) AS char(1)) AS grantortype,
       CAST(db2compat.authname(g.grantee) AS varchar(128)) AS grantee,
       CAST(db2compat.granteetype(g.grantee) AS char(1)) AS granteetype,
       CAST(g.schemaname AS varchar(128)) AS tabschema,
       CAST(g.name AS varchar(128)) AS tabname,
       CAST(CASE WHEN g.grantee = g.relowner THEN 'Y' ELSE 'N' END AS char(1)) AS controlauth,
       CAST(CASE WHEN g.grantee = g.relowner AND g.type <> 'V' THEN 'G' ELSE 'N' END AS char(1)) AS alterauth,
       CAST(db2compat.auth(g.privs, g.grantable, 'DELETE') AS char(1)) AS deleteauth,
       CAST(CASE WHEN g.grantee = g.relowner AND g.type <> 'V' THEN 'G' ELSE 'N' END AS char(1)) AS indexauth,
       CAST(db2compat.auth(g.privs, g.grantable, 'INSERT') AS char(1)) AS insertauth,
       -- DB2 has no REFERENCES, ALTER or INDEX privilege on a view
       CAST(CASE WHEN g.type = 'V' THEN 'N' ELSE db2compat.auth(g.privs, g.grantable, 'REFERENCES') END AS char(1)) AS refauth,
       CAST(db2compat.auth(g.privs, g.grantable, 'SELECT') AS char(1)) AS selectauth,
       CAST(db2compat.auth(g.privs, g.grantable, 'UPDATE') AS char(1)) AS updateauth
  FROM g;

-- The owner of an index holds CONTROL on it.
CREATE VIEW syscat.indexauth AS
SELECT CAST('SYSIBM' AS varchar(128)) AS grantor,
       CAST('S' AS char(1)) AS grantortype,
       CAST(i.owner AS varchar(128)) AS grantee,
       CAST('U' AS char(1)) AS granteetype,
       CAST(i.indschema AS varchar(128)) AS indschema,
       CAST(i.indname AS varchar(128)) AS indname,
       CAST('Y' AS char(1)) AS controlauth
  FROM syscat.indexes i
 WHERE i.ownertype = 'U';

-- CREATE on a schema is CREATEIN; a grant of USAGE alone has no DB2 row.
CREATE VIEW syscat.schemaauth AS
WITH e AS (
  SELECT n.oid, n.nspname, n.nspowner, x.grantee,
         CASE WHEN x.grantee = n.nspowner AND x.grantor = n.nspowner THEN 10 ELSE x.grantor END AS grantor,
         x.privilege_type, x.is_grantable
    FROM pg_catalog.pg_namespace n
    CROSS JOIN LATERAL aclexplode(coalesce(n.nspacl, acldefault('n', n.nspowner))) x
   WHERE NOT db2compat.hidden_schema(n.nspname) AND x.grantee <> 10
), g AS (
  SELECT oid, nspname, nspowner, grantor, grantee,
         array_agg(privilege_type) AS privs, array_agg(is_grantable) AS grantable
    FROM e GROUP BY oid, nspname, nspowner, grantor, grantee
)
SELECT CAST(db2compat.authname(g.grantor) AS varchar(128)) AS grantor,
       CAST(db2compat.ownertype(g.grantor) AS char(1)) AS grantortype,
       CAST(db2compat.authname(g.grantee) AS varchar(128)) AS grantee,
       CAST(db2compat.granteetype(g.grantee) AS char(1)) AS granteetype,
       CAST(db2compat.ident(g.nspname) AS varchar(128)) AS schemaname,
       CAST(CASE WHEN g.grantee = g.nspowner THEN 'G' ELSE 'N' END AS char(1)) AS alterinauth,
       CAST(CASE WHEN g.grantee = g.nspowner THEN 'G'
                 ELSE db2compat.auth(g.privs, g.grantable, 'CREATE') END AS char(1)) AS createinauth,
       CAST(CASE WHEN g.grantee = g.nspowner THEN 'G' ELSE 'N' END AS char(1)) AS dropinauth
  FROM g
 WHERE g.grantee = g.nspowner OR 'CREATE' = ANY (g.privs);

-- Everyone may use the default table space, as DB2 grants USE OF
-- USERSPACE1 to PUBLIC.
CREATE VIEW syscat.tbspaceauth AS
SELECT CAST('SYSIBM' AS varchar(128)) AS grantor,
       CAST('S' AS char(1)) AS grantortype,
       CAST('PUBLIC' AS varchar(128)) AS grantee,
       CAST('G' AS char(1)) AS granteetype,
       CAST('USERSPACE1' AS varchar(128)) AS tbspace,
       CAST('Y' AS char(1)) AS useauth
UNION ALL
SELECT CAST(db2compat.authname(CASE WHEN x.grantor = t.spcowner AND x.grantee = t.spcowner THEN 10
                                    ELSE x.grantor END) AS varchar(128)),
       CAST(db2compat.ownertype(CASE WHEN x.grantor = t.spcowner AND x.grantee = t.spcowner THEN 10
                                     ELSE x.grantor END) AS char(1)),
       CAST(db2compat.authname(x.grantee) AS varchar(128)),
       CAST(db2compat.granteetype(x.grantee) AS char(1)),
       CAST(db2compat.tbspace(t.oid) AS varchar(128)),
       CAST(CASE WHEN x.is_grantable OR x.grantee = t.spcowner THEN 'G' ELSE 'Y' END AS char(1))
  FROM pg_catalog.pg_tablespace t
  CROSS JOIN LATERAL aclexplode(coalesce(t.spcacl, acldefault('t', t.spcowner))) x
 WHERE t.spcname NOT IN ('pg_default', 'pg_global') AND x.grantee <> 10 AND x.privilege_type = 'CREATE';

CREATE VIEW syscat.routineauth AS
SELECT CAST(db2compat.authname(CASE WHEN x.grantor = p.proowner AND x.grantee = p.proowner THEN 10
                                    ELSE x.grantor END) AS varchar(128)) AS grantor,
       CAST(db2compat.ownertype(CASE WHEN x.grantor = p.proowner AND x.grantee = p.proowner THEN 10
                                     ELSE x.grantor END) AS char(1)) AS grantortype,
       CAST(db2compat.authname(x.grantee) AS varchar(128)) AS grantee,
       CAST(db2compat.granteetype(x.grantee) AS char(1)) AS granteetype,
       CAST(p.schemaname AS varchar(128)) AS schema,
       CAST(p.specificname AS varchar(128)) AS specificname,
       CAST(NULL AS varchar(128)) AS typeschema,
       CAST(NULL AS varchar(128)) AS typename,
       CAST(p.routinetype AS char(1)) AS routinetype,
       CAST(CASE WHEN x.is_grantable OR x.grantee = p.proowner THEN 'G' ELSE 'Y' END AS char(1)) AS executeauth,
       db2compat.create_time('pg_proc', p.oid) AS grant_time
  FROM db2compat.proc p
  JOIN pg_catalog.pg_proc pp ON pp.oid = p.oid
  CROSS JOIN LATERAL aclexplode(coalesce(pp.proacl, acldefault('f', pp.proowner))) x
 WHERE x.grantee <> 10;

CREATE VIEW syscat.sequenceauth AS
WITH e AS (
  SELECT c.oid, n.nspname, c.relname, c.relowner, x.grantee,
         CASE WHEN x.grantee = c.relowner AND x.grantor = c.relowner THEN 10 ELSE x.grantor END AS grantor,
         x.privilege_type, x.is_grantable OR x.grantee = c.relowner AS is_grantable
    FROM pg_catalog.pg_class c
    JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
    CROSS JOIN LATERAL aclexplode(coalesce(c.relacl, acldefault('s', c.relowner))) x
   WHERE c.relkind = 'S' AND NOT db2compat.hidden_schema(n.nspname) AND x.grantee <> 10
), g AS (
  SELECT oid, nspname, relname, relowner, grantor, grantee,
         array_agg(privilege_type) AS privs, array_agg(is_grantable) AS grantable
    FROM e GROUP BY oid, nspname, relname, relowner, grantor, grantee
)
SELECT CAST(db2compat.authname(g.grantor) AS varchar(128)) AS grantor,
       CAST(db2compat.ownertype(g.grantor) AS char(1)) AS grantortype,
       CAST(db2compat.authname(g.grantee) AS varchar(128)) AS grantee,
       CAST(db2compat.granteetype(g.grantee) AS char(1)) AS granteetype,
       CAST(db2compat.ident(g.nspname) AS varchar(128)) AS seqschema,
       CAST(db2compat.ident(g.relname) AS varchar(128)) AS seqname,
       CAST(db2compat.auth(g.privs, g.grantable, 'USAGE') AS char(1)) AS usageauth,
       CAST(CASE WHEN g.grantee = g.relowner THEN 'G'
                 ELSE db2compat.auth(g.privs, g.grantable, 'UPDATE') END AS char(1)) AS alterauth
  FROM g;

-- No packages in PostgreSQL: the view exists, empty.
CREATE VIEW syscat.packageauth AS
SELECT CAST(NULL AS varchar(128)) AS grantor,
       CAST(NULL AS char(1)) AS grantortype,
       CAST(NULL AS varchar(128)) AS grantee,
       CAST(NULL AS char(1)) AS granteetype,
       CAST(NULL AS varchar(128)) AS pkgschema,
       CAST(NULL AS varchar(128)) AS pkgname,
       CAST(NULL AS char(1)) AS controlauth,
       CAST(NULL AS char(1)) AS bindauth,
       CAST(NULL AS char(1)) AS executeauth
 WHERE false;

-- Database authorities: the database owner is DBADM with everything;
-- CONNECT is CONNECTAUTH, TEMPORARY stands for CREATETAB and CREATE for
-- IMPLICIT_SCHEMA.
CREATE VIEW syscat.dbauth AS
WITH e AS (
  SELECT d.datdba, x.grantee,
         CASE WHEN x.grantee = d.datdba AND x.grantor = d.datdba THEN 10 ELSE x.grantor END AS grantor,
         x.privilege_type
    FROM pg_catalog.pg_database d
    CROSS JOIN LATERAL aclexplode(coalesce(d.datacl, acldefault('d', d.datdba))) x
   WHERE d.datname = current_database() AND x.grantee <> 10
), g AS (
  SELECT datdba, grantor, grantee, array_agg(privilege_type) AS privs
    FROM e GROUP BY datdba, grantor, grantee
), a AS (
  SELECT g.grantor, g.grantee,
         g.grantee = g.datdba AS dba,
         'CONNECT' = ANY (g.privs) AS conn,
         'TEMPORARY' = ANY (g.privs) AS tab,
         'CREATE' = ANY (g.privs) AS impl
    FROM g
)
SELECT CAST(db2compat.authname(a.grantor) AS varchar(128)) AS grantor,
       CAST(db2compat.ownertype(a.grantor) AS char(1)) AS grantortype,
       CAST(db2compat.authname(a.grantee) AS varchar(128)) AS grantee,
       CAST(db2compat.granteetype(a.grantee) AS char(1)) AS granteetype,
       CAST(CASE WHEN a.dba OR a.grantee = 0 THEN 'Y' ELSE 'N' END AS char(1)) AS bindaddauth,
       CAST(CASE WHEN a.dba OR a.conn THEN 'Y' ELSE 'N' END AS char(1)) AS connectauth,
       CAST(CASE WHEN a.dba OR a.tab THEN 'Y' ELSE 'N' END AS char(1)) AS createtabauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS dbadmauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS externalroutineauth,
       CAST(CASE WHEN a.dba OR a.impl OR a.grantee = 0 THEN 'Y' ELSE 'N' END AS char(1)) AS implschemaauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS loadauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS nofenceauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS quiesceconnectauth,
       CAST('N' AS char(1)) AS libraryadmauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS securityadmauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS sqladmauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS wlmadmauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS explainauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS dataaccessauth,
       CAST(CASE WHEN a.dba THEN 'Y' ELSE 'N' END AS char(1)) AS accessctrlauth
  FROM a;

GRANT SELECT ON ALL TABLES IN SCHEMA syscat TO PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA db2compat TO PUBLIC;

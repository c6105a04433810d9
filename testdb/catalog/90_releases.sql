-- Catalog columns of later releases. The views above carry DB2 9.7's
-- columns; a test database started at a later level (testdb/start --level)
-- gets, at the end of each view, every column that the reference
-- (testdb/reference/catalog_columns.csv, loaded into
-- db2compat.catalog_reference) dates up to that release. Most answer NULL;
-- the ones the program reads answer as DB2 fills them.

CREATE TABLE db2compat.catalog_reference (
    view_name text, column_name text, class text, since text, unit text);

-- What a later column answers, in terms of the view's own columns (v.x).
CREATE TABLE db2compat.release_column_value (
    view_name text, column_name text, expression text,
    PRIMARY KEY (view_name, column_name));
INSERT INTO db2compat.release_column_value VALUES
  ('SYSCAT.TABLES', 'TABLEORG',
   $$CAST(CASE WHEN v.type IN ('T', 'S', 'G') THEN 'R' ELSE ' ' END AS char(1))$$),
  ('SYSCAT.TABLES', 'ROWCOMPMODE',
   $$CAST(CASE WHEN v.compression IN ('R', 'B') THEN 'S' ELSE ' ' END AS char(1))$$),
  ('SYSCAT.INDEXES', 'NULLKEYS', $$CAST('Y' AS char(1))$$),
  ('SYSCAT.TABCONST', 'TRUSTED',
   $$CAST(CASE WHEN v.enforced = 'N' THEN 'N' ELSE ' ' END AS char(1))$$),
  ('SYSCAT.COLUMNS', 'TYPESTRINGUNITS',
   $$CAST(CASE WHEN v.typename IN ('CHARACTER', 'VARCHAR', 'LONG VARCHAR', 'CLOB')
                    AND v.codepage <> 0 THEN 'OCTETS'
               WHEN v.typename IN ('GRAPHIC', 'VARGRAPHIC', 'LONG VARGRAPHIC', 'DBCLOB')
               THEN 'CODEUNITS16' END AS varchar(11))$$),
  ('SYSCAT.COLUMNS', 'STRINGUNITSLENGTH',
   $$CAST(CASE WHEN v.typename IN ('CHARACTER', 'VARCHAR', 'LONG VARCHAR', 'CLOB', 'GRAPHIC',
                                   'VARGRAPHIC', 'LONG VARGRAPHIC', 'DBCLOB')
                    AND v.codepage <> 0 THEN v.length END AS integer)$$);

CREATE FUNCTION db2compat.release_number(release text) RETURNS integer
LANGUAGE sql IMMUTABLE
RETURN split_part(release, '.', 1)::integer * 100 + split_part(release, '.', 2)::integer;

-- Adds the columns of releases after 9.7 up to release to the emulated views.
CREATE PROCEDURE db2compat.add_release_columns(release text)
LANGUAGE plpgsql AS $proc$
DECLARE
    rel record;
    col record;
    extra text;
    def text;
BEGIN
    FOR rel IN
        SELECT DISTINCT r.view_name, c.oid AS relid, c.relkind
          FROM db2compat.catalog_reference r
          JOIN pg_catalog.pg_class c ON c.relname = lower(split_part(r.view_name, '.', 2))
          JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
               AND n.nspname = lower(split_part(r.view_name, '.', 1))
         WHERE db2compat.release_number(r.since) > 907
           AND db2compat.release_number(r.since) <= db2compat.release_number(release)
    LOOP
        extra := '';
        FOR col IN
            SELECT r.column_name,
                   coalesce(x.expression,
                            'CAST(NULL AS ' || CASE r.class WHEN 'C' THEN 'varchar(128)'
                                                            WHEN 'L' THEN 'text'
                                                            WHEN 'B' THEN 'bytea'
                                                            ELSE 'integer' END || ')') AS expression
              FROM db2compat.catalog_reference r
              LEFT JOIN db2compat.release_column_value x
                     ON x.view_name = r.view_name AND x.column_name = r.column_name
             WHERE r.view_name = rel.view_name
               AND db2compat.release_number(r.since) > 907
               AND db2compat.release_number(r.since) <= db2compat.release_number(release)
             ORDER BY db2compat.release_number(r.since), r.column_name
        LOOP
            extra := extra || ', ' || col.expression || ' AS ' || quote_ident(lower(col.column_name));
        END LOOP;
        IF rel.relkind = 'v' THEN
            def := rtrim(pg_catalog.pg_get_viewdef(rel.relid), E'; \n');
            EXECUTE format('CREATE OR REPLACE VIEW %s AS SELECT v.*%s FROM (%s) v',
                           rel.relid::regclass, extra, def);
        END IF;
    END LOOP;
END
$proc$;

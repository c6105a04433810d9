-- Enough rows to page through, and a few rows with multi-megabyte LOBs,
-- generated here rather than shipped.
SET search_path = db2inst1;

CREATE TABLE big_table (
  id       integer      NOT NULL,
  grp      integer      NOT NULL,
  label    varchar(40)  NOT NULL,
  amount   decimal(15, 2),
  created  timestamp(6) NOT NULL,
  CONSTRAINT pk_big_table PRIMARY KEY (id)
);
COMMENT ON TABLE big_table IS '12,000 generated rows';
INSERT INTO big_table
SELECT i, i % 100, 'Row ' || lpad(i::text, 5, '0'),
       round((i * 37 % 100000) / 100.0, 2) * CASE WHEN i % 7 = 0 THEN -1 ELSE 1 END,
       TIMESTAMP '2024-01-01 00:00:00' + i * INTERVAL '1 minute 0.000123 second'
  FROM generate_series(1, 12000) AS i;
CREATE INDEX xbig_grp ON big_table (grp);
-- INCLUDE columns: DB2 takes them on unique indexes only.
CREATE UNIQUE INDEX xbig_created ON big_table (created DESC) INCLUDE (label);

-- doc: numbered lines (so that a reader can check order and completeness);
-- img: the byte values 0..255 repeated.
CREATE TABLE lob_table (
  id     integer NOT NULL,
  title  varchar(40) NOT NULL,
  doc    text,
  img    bytea,
  CONSTRAINT pk_lob_table PRIMARY KEY (id)
);
COMMENT ON TABLE lob_table IS 'Large CLOB and BLOB values';
INSERT INTO lob_table
SELECT 1, '3 MB text, 2 MB binary',
       (SELECT string_agg('line ' || lpad(i::text, 6, '0') || ' 日本語テキスト ' || repeat('x', 10), E'\n' ORDER BY i)
          FROM generate_series(1, 100000) AS i),
       (SELECT decode(repeat(string_agg(lpad(to_hex(b), 2, '0'), '' ORDER BY b), 8192), 'hex')
          FROM generate_series(0, 255) AS b);
INSERT INTO lob_table
SELECT 2, '1 MB ASCII text, 64 kB binary', repeat('0123456789abcdef', 65536),
       (SELECT decode(repeat(string_agg(lpad(to_hex(255 - b), 2, '0'), '' ORDER BY b), 256), 'hex')
          FROM generate_series(0, 255) AS b);
INSERT INTO lob_table VALUES (3, 'empty values', '', '\x'::bytea), (4, 'nulls', NULL, NULL);

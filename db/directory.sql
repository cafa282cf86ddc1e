-- Directory database: one row per company, found by its name at login.
CREATE TABLE m_firma (
    nume_firma varchar(200) NOT NULL PRIMARY KEY,
    ip text,
    port integer,
    db_name text,
    activ boolean,
    m_site boolean NOT NULL DEFAULT false,
    -- 'HashSHA2': passwords are stored as the lower-case hex SHA-256 of their UTF-8 text.
    pw_hash_type varchar(23)
);

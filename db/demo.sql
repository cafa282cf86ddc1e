-- Demo data of a company database. psql variables:
--   pw_hash_type  the company's directory setting: 'HashSHA2' stores password digests, '' plain
--   jas_ip        the company's report server address ('' for none)
-- Demo collections have ids starting with 'DEMO-' so that they never meet a test's own rows.

CREATE TEMP TABLE demo_user (emitent text, parola text, eu_punct_lucru text, functie text);
INSERT INTO demo_user VALUES
    ('ana', 'parola', 'Sediu central', 'Contabil'),
    ('ion', 'ion123', 'Depozit', 'Gestionar');

INSERT INTO emitent (emitent, emitent_corect, este_operator, operator_parola, eu_punct_lucru,
                     functie, moneda, lang)
SELECT emitent, emitent, true,
       CASE WHEN :'pw_hash_type' = 'HashSHA2'
            THEN encode(sha256(convert_to(parola, 'UTF8')), 'hex')
            ELSE parola END,
       eu_punct_lucru, functie, 'RON', 'ro'
FROM demo_user;

INSERT INTO aplicatie_mob (aplicatie_mob, activ, obs) VALUES
    ('Ledgora', true, 'Import incasari Kasvira'),
    ('Arhiva', false, 'Aplicatie scoasa din uz');

-- ion has no rights on the application.
INSERT INTO aplicatie_mob_emitent (aplicatie_mob, emitent, rol) VALUES
    ('Ledgora', 'ana', 'operator');

INSERT INTO eu (cod_cci, eu, eu_cui, tara, localit, adresa, tip_contabilitate, jas_ip)
VALUES ('RO1000001', 'Societatea demo SRL', 'RO1000001', 'RO', 'Cluj-Napoca',
        'Str. Memorandumului 1', 'partida dubla', :'jas_ip');

-- Thirty-six collections paid over the last sixty days, the last days' ones still to import.
INSERT INTO log_kasvira_c (id, data_platii, procesat, moneda, nume_fisier)
SELECT format('DEMO-%s', 1000 + n),
       current_date - (58 - n * 58 / 35),
       CASE WHEN n = 20 THEN 0 ELSE round((25 + (n * 37.5) % 480)::numeric, 2) END,
       CASE WHEN n % 9 = 0 THEN 'EUR' WHEN n = 10 THEN 'GBP' ELSE 'RON' END,
       format('incasari-%s.csv', to_char(current_date - (58 - n * 58 / 35), 'YYYY-MM'))
FROM generate_series(0, 35) AS n;

-- The older two thirds are imported; the refused ones get their reason.
DO $$
DECLARE
    demo_id text;
BEGIN
    FOR demo_id IN SELECT id FROM log_kasvira_c
                   WHERE id LIKE 'DEMO-%' AND data_platii < current_date - 20 ORDER BY id LOOP
        PERFORM o_kasvira_c_ins_kiv('ana', demo_id);
    END LOOP;
END
$$;

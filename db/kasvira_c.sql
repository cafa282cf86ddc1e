-- The collections import on the ERP side: logging a processor report and turning a logged
-- collection into a cash-in document.

-- The year a date's last field starts with: four digits, or two that fall in 1950..2049.
CREATE FUNCTION kasvira_c_year(p_field text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN ascii(substr(p_field, 3, 1)) BETWEEN 48 AND 57
                THEN left(p_field, 4)::integer
                ELSE (left(p_field, 2)::integer + 50) % 100 + 1950 END
$$;

-- The date of year, month and day; NULL when there is no such day or it lies before 1900
-- (day zero of the spreadsheet date scale, a time of day read alone, is no payment date).
CREATE FUNCTION kasvira_c_date(y integer, m integer, d integer) RETURNS date
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN y >= 1900 AND m BETWEEN 1 AND 12
                     AND d BETWEEN 1 AND CASE WHEN m = 2 THEN
                                             CASE WHEN y % 4 = 0 AND (y % 100 <> 0 OR y % 400 = 0)
                                                  THEN 29 ELSE 28 END
                                         WHEN m IN (4, 6, 9, 11) THEN 30
                                         ELSE 31 END
                THEN make_date(y, m, d) END
$$;

-- The day/month order and the decimal separator of the operator's regional settings, as the
-- application sets them on its session (ledgora.date_order: DMY, MDY or YMD;
-- ledgora.decimal_separator: "." or ","); NULL for another caller, or a value not understood.
CREATE FUNCTION kasvira_c_session_date_order() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN current_setting('ledgora.date_order', true) IN ('DMY', 'MDY', 'YMD')
                THEN current_setting('ledgora.date_order', true) END
$$;

CREATE FUNCTION kasvira_c_session_decimal_separator() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN current_setting('ledgora.decimal_separator', true) IN ('.', ',')
                THEN current_setting('ledgora.decimal_separator', true) END
$$;

-- The rows of an uploaded report, a JSON array of objects with the string members id,
-- dataPlatii, procesat, moneda and numeFisier, each read once into the parts it logs. An element
-- that is no object raises invalid_parameter_value.
--
-- dataPlatii is a date as a regional setting writes it, day and month first (15.01.2024,
-- 1/15/2024, 15/01/2024), or in ISO form (2024-01-15), with or without a time of day after it
-- (10:32, 10:32:00, 10:32:00 AM, 22:05:09.123); two-digit years fall in 1950..2049. The row gives
-- the year and the two leading fields, first and second; day_first says which of them is the
-- day: false for ISO, true for dots (the day-first form) unless p_date_order is MDY, and for
-- slashes p_date_order alone decides, NULL when it does not (the caller settles it from the
-- report). The fields are NULL where the text is of no form read.
--
-- procesat is an amount written with a decimal comma or a decimal point, with or without
-- thousands separators (1.234,56 or 1,234.56 or 1 234,56), or in exponent form (1.5E-5); NULL
-- where the text is of no form read. A single separator is the decimal one, except that one
-- followed by exactly three digits (1,500) is the thousands separator when p_decimal_separator
-- is the other one; without p_decimal_separator such an amount is ambiguous
-- (procesat_ambiguous) and has no value.
--
-- A report holds up to a million rows, so each text is matched once against the pattern of its
-- form and then cut apart with plain string functions; the forms nearly every row brings (the
-- processor's dates, numbers of digits and one separator) are told apart before that by cheaper
-- tests, and read as their pattern would read them. OFFSET 0 keeps each stage apart:
-- merged into the next one, its texts would be computed again wherever used.
CREATE FUNCTION kasvira_c_report_rows(report json, p_date_order text, p_decimal_separator text)
RETURNS TABLE (nr bigint, id text, data_platii_text text, procesat_text text, year integer,
               first_field integer, second_field integer, day_first boolean,
               procesat double precision, procesat_ambiguous boolean, moneda text,
               nume_fisier text)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT v.nr, v.id, v.data_platii_text, v.procesat_text,
       CASE v.form WHEN 'D' THEN v.processor_dmy % 10000
                   WHEN 'I' THEN left(v.date_text, 4)::integer
                   WHEN '.' THEN kasvira_c_year(split_part(v.date_text, '.', 3))
                   WHEN '/' THEN kasvira_c_year(split_part(v.date_text, '/', 3))
       END,
       CASE v.form WHEN 'D' THEN v.processor_dmy / 1000000
                   WHEN 'I' THEN split_part(v.date_text, '-', 2)::integer
                   WHEN '.' THEN split_part(v.date_text, '.', 1)::integer
                   WHEN '/' THEN split_part(v.date_text, '/', 1)::integer
       END,
       CASE v.form WHEN 'D' THEN v.processor_dmy / 10000 % 100
                   WHEN 'I' THEN
                       -- One digit of day or two: the end, T or a space follows.
                       left(split_part(v.date_text, '-', 3),
                            CASE WHEN ascii(substr(split_part(v.date_text, '-', 3), 2, 1))
                                      BETWEEN 48 AND 57
                                 THEN 2 ELSE 1 END)::integer
                   WHEN '.' THEN split_part(v.date_text, '.', 2)::integer
                   WHEN '/' THEN split_part(v.date_text, '/', 2)::integer
       END,
       CASE v.form WHEN 'D' THEN p_date_order IS DISTINCT FROM 'MDY'
                   WHEN 'I' THEN false
                   WHEN '.' THEN p_date_order IS DISTINCT FROM 'MDY'
                   WHEN '/' THEN CASE p_date_order WHEN 'DMY' THEN true
                                                   WHEN 'MDY' THEN false END
       END,
       CASE WHEN v.amount IS NULL OR NOT v.three_decimals THEN v.amount
            WHEN p_decimal_separator IS NULL THEN NULL
            WHEN p_decimal_separator = substr(v.amount_text, length(v.amount_text) - 3, 1)
                THEN v.amount
            ELSE translate(v.amount_text, '.,', '')::double precision
       END,
       v.amount IS NOT NULL AND v.three_decimals AND p_decimal_separator IS NULL,
       v.moneda, v.nume_fisier
FROM (
    SELECT t.nr, t.id, t.moneda, t.nume_fisier, t.data_platii_text, t.procesat_text,
           t.date_text, t.amount_text, t.processor_dmy,
           -- A lone separator followed by three digits: 1,500 or -1.500.
           length(t.amount_text) >= 5
               AND substr(t.amount_text, length(t.amount_text) - 3, 1) IN ('.', ',')
               AND ascii(substr(t.amount_text, length(t.amount_text) - 4, 1))
                   BETWEEN 48 AND 57
               AND strpos(translate(t.amount_text, ',', '.'), '.')
                   = length(t.amount_text) - 3
               AS three_decimals,
           -- A one-byte "char", cheaper to compare for each field of each row than a text.
           CASE
           WHEN t.processor_date THEN 'D'::"char"
           WHEN substr(t.date_text, 5, 1) = '-' THEN
               CASE WHEN t.date_text ~ ('^\d{4}-\d{1,2}-\d{1,2}'
                                        '(T\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?'
                                        '(\s+\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?'
                                        '(\s*[AaPp]\.?[Mm]\.?)?)?$')
               THEN 'I'::"char" END
           WHEN strpos(left(t.date_text, 3), '.') > 0 THEN
               CASE WHEN t.date_text ~ ('^\d{1,2}\.\d{1,2}\.(\d{4}|\d{2})'
                                        '(\s+\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?'
                                        '(\s*[AaPp]\.?[Mm]\.?)?)?$')
               THEN '.'::"char" END
           ELSE
               CASE WHEN t.date_text ~ ('^\d{1,2}/\d{1,2}/(\d{4}|\d{2})'
                                        '(\s+\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?'
                                        '(\s*[AaPp]\.?[Mm]\.?)?)?$')
               THEN '/'::"char" END
           END AS form,
           CASE
           -- No separator or one, the decimal one: 150,5 or 12.50 or 7.
           WHEN t.plain_amount OR t.amount_text ~ '^[+-]?(\d+([.,]\d*)?|[.,]\d+)$' THEN
               CASE WHEN length(t.amount_text) <= 300
                         OR length(translate(t.amount_text, '+-.,', '')) <= 300
                    THEN replace(t.amount_text, ',', '.')::double precision END
           WHEN t.amount_text ~ '^[+-]?(\d+([.,]\d*)?|[.,]\d+)[eE][+-]?\d{1,3}$' THEN
               CASE WHEN abs(split_part(translate(t.amount_text, 'E', 'e'), 'e', 2)
                             ::integer) <= 300
                    THEN replace(t.amount_text, ',', '.')::double precision END
           -- Thousands separated: 1,234.56 or 1.234,56 or 1.234.567.
           WHEN t.amount_text ~ ('^[+-]?(\d{1,3}(,\d{3})+\.\d+|\d{1,3}(\.\d{3})+,\d+'
                                 '|\d{1,3}(\.\d{3}){2,}|\d{1,3}(,\d{3}){2,})$') THEN
               CASE
               WHEN length(translate(t.amount_text, '+-.,', '')) > 300 THEN NULL
               -- The same separator more than once can only separate thousands.
               WHEN strpos(t.amount_text, ',') = 0 OR strpos(t.amount_text, '.') = 0 THEN
                   translate(t.amount_text, '.,', '')::double precision
               -- Both separators: the last one is the decimal separator.
               WHEN strpos(t.amount_text, '.') > strpos(t.amount_text, ',') THEN
                   replace(t.amount_text, ',', '')::double precision
               ELSE replace(replace(t.amount_text, '.', ''), ',', '.')::double precision
               END
           END AS amount
    FROM (
        SELECT f.nr, f.id, f.moneda, f.nume_fisier, f.data_platii_text, f.procesat_text,
               f.processor_date, f.plain_amount,
               -- The processor's form has no blank around it.
               CASE WHEN f.processor_date THEN f.data_platii_text
                    ELSE btrim(f.data_platii_text) END AS date_text,
               CASE WHEN f.plain_amount THEN f.procesat_text
                    ELSE regexp_replace(f.procesat_text, '[\s\u00a0\u202f'']', '', 'g')
               END AS amount_text,
               -- Day, month and year of the processor's form as one number, ddmmyyyy.
               CASE WHEN f.processor_date
                    THEN replace(left(f.data_platii_text, 10), '.', '')::integer END
                   AS processor_dmy
        FROM (
            SELECT r.nr, r.id, r.moneda, r.nume_fisier, r.data_platii_text, r.procesat_text,
                   -- The processor's own date forms, 15.01.2024 10:32:00 and 15.01.2024,
                   -- told apart without the dear patterns below: digits and the separators
                   -- of the form, and no separator but where the form has one.
                   (r.data_platii_text LIKE '__.__.____ __:__:__'
                    AND r.data_platii_text ~ '^[0-9.: ]+$'
                    AND octet_length(replace(replace(replace(r.data_platii_text, '.', ''),
                                                     ':', ''), ' ', '')) = 14)
                   OR (r.data_platii_text LIKE '__.__.____'
                       AND r.data_platii_text ~ '^[0-9.]+$'
                       AND octet_length(replace(r.data_platii_text, '.', '')) = 8)
                       AS processor_date,
                   -- Digits with one separator at most, as the sheet writes a number: no blank
                   -- to take out, and of the plain form below.
                   CASE btrim(r.procesat_text, '0123456789')
                       WHEN '' THEN r.procesat_text <> ''
                       WHEN '.' THEN r.procesat_text <> '.'
                       WHEN ',' THEN r.procesat_text <> ','
                       ELSE false
                   END AS plain_amount
            FROM (
                SELECT j.nr, coalesce(j.id, '') AS id, j.moneda, j.nume_fisier,
                       coalesce(j.data_platii, '') AS data_platii_text,
                       coalesce(j.procesat, '') AS procesat_text
                FROM ROWS FROM (json_to_recordset(report) AS (id text, "dataPlatii" text,
                                                              procesat text, moneda text,
                                                              "numeFisier" text))
                     WITH ORDINALITY AS j(id, data_platii, procesat, moneda, nume_fisier, nr)
            ) AS r
            OFFSET 0
        ) AS f
        OFFSET 0
    ) AS t
    OFFSET 0
) AS v
OFFSET 0
$$;

-- Whether the report's slashed dates whose order p_date_order does not give are day first: the
-- order of the first one that reads only one way (a first field above 12 is a day, a second one
-- a month); NULL when none does. A read of the report of its own, made only for callers that do
-- not give the order.
CREATE FUNCTION kasvira_c_slashed_day_first(report json, p_date_order text,
                                            p_decimal_separator text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT r.first_field > 12
FROM kasvira_c_report_rows(report, p_date_order, p_decimal_separator) AS r
WHERE r.day_first IS NULL
  AND ((r.first_field > 12 AND r.second_field BETWEEN 1 AND 12)
       OR (r.second_field > 12 AND r.first_field BETWEEN 1 AND 12))
ORDER BY r.nr
LIMIT 1
$$;

-- The rows of an uploaded report as they are logged, with what refuses a row: a missing id, an
-- id in exponent notation, a date that reads both ways, no date, no amount, an ambiguous amount;
-- and whether its id is logged already.
--
-- The texts are read as kasvira_c_report_rows reads them. A date with slashes whose order
-- p_date_order does not give takes p_slashed_day_first (see kasvira_c_slashed_day_first); without
-- it, a date that reads both ways (5/1/2024) is ambiguous, one that reads the same both ways
-- (5/5/2024) is not.
CREATE FUNCTION kasvira_c_checked_rows(report json, p_date_order text, p_decimal_separator text,
                                       p_slashed_day_first boolean)
RETURNS TABLE (nr bigint, id text, data_platii_text text, procesat_text text, data_platii date,
               procesat double precision, moneda text, nume_fisier text, id_missing boolean,
               id_exponent boolean, date_ambiguous boolean, procesat_ambiguous boolean,
               logged_already boolean)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT r.nr, r.id, r.data_platii_text, r.procesat_text,
       CASE WHEN coalesce(r.day_first, p_slashed_day_first)
                THEN kasvira_c_date(r.year, r.second_field, r.first_field)
            WHEN NOT coalesce(r.day_first, p_slashed_day_first)
                 OR r.first_field = r.second_field
                THEN kasvira_c_date(r.year, r.first_field, r.second_field)
       END,
       r.procesat, r.moneda, r.nume_fisier,
       btrim(r.id) = '',
       -- A long number read by a spreadsheet has lost its last digits.
       strpos(r.id, 'e') + strpos(r.id, 'E') > 0
           AND r.id ~ '^\s*[+-]?\d+([.,]\d+)?[eE][+-]?\d+\s*$',
       coalesce(r.day_first, p_slashed_day_first) IS NULL AND r.first_field <> r.second_field
           AND r.first_field BETWEEN 1 AND 12 AND r.second_field BETWEEN 1 AND 12,
       r.procesat_ambiguous,
       EXISTS (SELECT FROM log_kasvira_c AS l WHERE l.id = r.id)
FROM kasvira_c_report_rows(report, p_date_order, p_decimal_separator) AS r
$$;

-- Stops the statement that logs a report at an unreadable row (see o_kasvira_c_log_ins).
CREATE FUNCTION kasvira_c_unreadable_row() RETURNS boolean
LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'Raportul are o incasare care nu se poate citi' USING ERRCODE = 'LK001';
END
$$;

-- Logs every collection of an uploaded report (see kasvira_c_report_rows and
-- kasvira_c_checked_rows). An id logged already is left as it is. A row that cannot be read
-- refuses the whole report: nothing of it is logged.
--
-- Its statements are planned for any report: planned around the document itself, a call spent
-- as long planning as reading a tenth of its rows. Logged ids are looked up through the index
-- only: the lookups run while the same statement adds rows to the table, and a scan of the table
-- per row, which its statistics choose while it is empty, would grow with every row added.
CREATE FUNCTION o_kasvira_c_log_ins(pjsonincaskasvirac text) RETURNS void
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan SET enable_seqscan = off AS $$
DECLARE
    report json;
    -- Read once here: passed on as they are, the settings were looked up again for every row.
    date_order text := kasvira_c_session_date_order();
    decimal_separator text := kasvira_c_session_decimal_separator();
    slashed_day_first boolean;
    refused boolean := false;
    bad record;
BEGIN
    BEGIN
        report := pjsonincaskasvirac::json;
    EXCEPTION WHEN invalid_text_representation THEN
        RAISE EXCEPTION 'Raportul de incasari nu este un document JSON valid';
    END;
    IF report IS NULL OR json_typeof(report) <> 'array' THEN
        RAISE EXCEPTION 'Raportul de incasari trebuie sa fie o lista JSON de incasari';
    END IF;

    -- Each row is read and checked once (and read once more before, for a caller that does not
    -- give the date order), in the statement that logs it and with nothing stored between. An
    -- unreadable row stops the statement; the first one is then looked for, and refusing the
    -- report below undoes any logging with the call.
    BEGIN
        IF date_order IS DISTINCT FROM 'DMY' AND date_order IS DISTINCT FROM 'MDY' THEN
            slashed_day_first := kasvira_c_slashed_day_first(report, date_order,
                                                             decimal_separator);
        END IF;
        -- Ids logged already are passed over here rather than by ON CONFLICT, whose speculative
        -- insert makes every row's insert nearly twice as dear. A processor report holds each id
        -- once; one that appears twice fails the insert and is dealt with below.
        INSERT INTO log_kasvira_c (id, data_platii, procesat, moneda, nume_fisier)
        SELECT c.id, c.data_platii, c.procesat, nullif(btrim(c.moneda), ''), c.nume_fisier
        FROM (SELECT *
              FROM kasvira_c_checked_rows(report, date_order, decimal_separator,
                                          slashed_day_first)
              OFFSET 0) AS c
        WHERE CASE WHEN c.id_missing OR c.id_exponent OR c.date_ambiguous
                        OR c.data_platii IS NULL OR c.procesat_ambiguous OR c.procesat IS NULL
                   THEN kasvira_c_unreadable_row()
                   ELSE NOT c.logged_already END;
    EXCEPTION
        WHEN SQLSTATE 'LK001' THEN
            SELECT * INTO bad
            FROM (SELECT *
                  FROM kasvira_c_checked_rows(report, date_order, decimal_separator,
                                              slashed_day_first)
                  OFFSET 0) AS c
            WHERE c.id_missing OR c.id_exponent OR c.date_ambiguous OR c.data_platii IS NULL
               OR c.procesat_ambiguous OR c.procesat IS NULL
            ORDER BY c.nr
            LIMIT 1;
            refused := true;
        WHEN unique_violation THEN
            -- An id twice in the report, logged once as it first appears; or ids that another
            -- upload logged meanwhile, which stay as it logged them.
            WITH checked AS MATERIALIZED (
                SELECT *
                FROM kasvira_c_checked_rows(report, date_order, decimal_separator,
                                            slashed_day_first)
            ),
            logged AS (
                INSERT INTO log_kasvira_c (id, data_platii, procesat, moneda, nume_fisier)
                SELECT c.id, c.data_platii, c.procesat, nullif(btrim(c.moneda), ''), c.nume_fisier
                FROM checked AS c
                ORDER BY c.nr
                ON CONFLICT (id) DO NOTHING
            )
            SELECT * INTO bad
            FROM checked AS c
            WHERE c.id_missing OR c.id_exponent OR c.date_ambiguous OR c.data_platii IS NULL
               OR c.procesat_ambiguous OR c.procesat IS NULL
            ORDER BY c.nr
            LIMIT 1;
            refused := bad.nr IS NOT NULL;
        WHEN invalid_parameter_value THEN
            -- How json_to_recordset refuses an element that is no object.
            IF EXISTS (SELECT FROM json_array_elements(report) AS e(obj)
                       WHERE json_typeof(obj) <> 'object') THEN
                RAISE EXCEPTION 'Raportul de incasari trebuie sa contina doar obiecte JSON';
            END IF;
            RAISE;
    END;

    IF refused THEN
        IF bad.id_missing THEN
            RAISE EXCEPTION 'Id lipsa la incasarea nr. % din raport', bad.nr;
        ELSIF bad.id_exponent THEN
            RAISE EXCEPTION 'Id-ul % este scris in format exponential si si-a pierdut cifrele; '
                            'salvati coloana Id ca text', bad.id;
        ELSIF bad.date_ambiguous THEN
            RAISE EXCEPTION 'Data platii ambigua pentru id-ul %: % (ziua si luna se pot citi '
                            'in ambele ordini, iar raportul nu are nicio data care sa le '
                            'deosebeasca)', bad.id, bad.data_platii_text;
        ELSIF bad.data_platii IS NULL THEN
            RAISE EXCEPTION 'Data platii invalida pentru id-ul %: %', bad.id,
                bad.data_platii_text;
        ELSIF bad.procesat_ambiguous THEN
            RAISE EXCEPTION 'Suma procesata ambigua pentru id-ul %: % (separatorul poate fi '
                            'de zecimale sau de mii)', bad.id, bad.procesat_text;
        ELSE
            RAISE EXCEPTION 'Suma procesata invalida pentru id-ul %: %', bad.id,
                bad.procesat_text;
        END IF;
    END IF;
END
$$;

-- Imports one logged collection into the ERP as a cash-in document issued by pemitent and
-- writes the document's key into the log row. A collection that has its document already is
-- left alone; a collection the ERP refuses gets the reason in err_ins_kiv. An unknown id does
-- nothing.
CREATE FUNCTION o_kasvira_c_ins_kiv(pemitent text, pid text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    c log_kasvira_c%ROWTYPE;
    currency text;
    existing doc%ROWTYPE;
    new_doc doc%ROWTYPE;
BEGIN
    -- The lock makes a second import of the same collection wait here and then see the first
    -- one's document.
    SELECT * INTO c FROM log_kasvira_c WHERE id = pid FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT FROM doc WHERE data_doc = c.data_doc_kiv AND tip_doc = c.tip_doc_kiv
                                 AND nr_doc = c.nr_doc_kiv) THEN
        RETURN;
    END IF;

    -- A document made for this collection whose key the log row lost is linked again.
    SELECT * INTO existing FROM doc WHERE id_kasvira_c = c.id;
    IF FOUND THEN
        UPDATE log_kasvira_c
        SET data_doc_kiv = existing.data_doc, tip_doc_kiv = existing.tip_doc,
            nr_doc_kiv = existing.nr_doc, err_ins_kiv = NULL
        WHERE id = c.id;
        RETURN;
    END IF;

    currency := upper(btrim(coalesce(c.moneda, '')));
    IF c.procesat IS NULL OR c.procesat <= 0 THEN
        UPDATE log_kasvira_c
        SET err_ins_kiv = format('Suma incasata trebuie sa fie mai mare decat zero (%s)',
                                 coalesce(c.procesat::text, 'lipsa'))
        WHERE id = c.id;
        RETURN;
    END IF;
    IF currency NOT IN ('RON', 'EUR', 'USD') THEN
        UPDATE log_kasvira_c
        SET err_ins_kiv = format('Moneda %s nu este acceptata', coalesce(c.moneda, ''))
        WHERE id = c.id;
        RETURN;
    END IF;

    INSERT INTO doc (data_doc, tip_doc, nr_doc, emitent, suma, moneda, explicatie, id_kasvira_c)
    VALUES (coalesce(c.data_platii, current_date), 'INC', nextval('doc_nr_seq')::text, pemitent,
            c.procesat, currency, 'Incasare Kasvira ' || c.id, c.id)
    RETURNING * INTO new_doc;

    UPDATE log_kasvira_c
    SET data_doc_kiv = new_doc.data_doc, tip_doc_kiv = new_doc.tip_doc,
        nr_doc_kiv = new_doc.nr_doc, err_ins_kiv = NULL
    WHERE id = c.id;
END
$$;

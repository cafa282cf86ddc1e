-- The collections import on the ERP side: logging a processor report and turning a logged
-- collection into a cash-in document.

-- The date part of a payment date as a Romanian or a US regional setting writes it
-- (15.01.2024, 1/15/2024, with or without a time of day after it) or in ISO form (2024-01-15).
-- NULL when the text is no such date; two-digit years fall in 1950..2049.
CREATE FUNCTION kasvira_c_text_to_date(p_text text) RETURNS date
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    -- A time of day after the date: 10:32, 10:32:00, 10:32:00 AM, 22:05:09.123.
    time_part constant text := '(\s+\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?(\s*[AaPp]\.?[Mm]\.?)?)?';
    parts text[];
    year_text text;
    y integer;
    m integer;
    d integer;
BEGIN
    IF p_text IS NULL THEN
        RETURN NULL;
    END IF;
    parts := regexp_match(btrim(p_text),
                          '^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})' || time_part || '$');
    IF parts IS NOT NULL THEN
        d := parts[1]; m := parts[2]; year_text := parts[3];
    ELSE
        parts := regexp_match(btrim(p_text),
                              '^(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})' || time_part || '$');
        IF parts IS NOT NULL THEN
            m := parts[1]; d := parts[2]; year_text := parts[3];
        ELSE
            parts := regexp_match(btrim(p_text),
                                  '^(\d{4})-(\d{1,2})-(\d{1,2})(T\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?'
                                  || time_part || '$');
            IF parts IS NULL THEN
                RETURN NULL;
            END IF;
            year_text := parts[1]; m := parts[2]; d := parts[3];
        END IF;
    END IF;
    y := year_text;
    IF length(year_text) = 2 THEN
        y := y + CASE WHEN y < 50 THEN 2000 ELSE 1900 END;
    END IF;
    -- Day zero of the spreadsheet date scale (a time of day read alone) is no payment date.
    IF y < 1900 OR m NOT BETWEEN 1 AND 12 OR d < 1
            OR d > extract(day FROM make_date(y, m, 1) + interval '1 month - 1 day') THEN
        RETURN NULL;
    END IF;
    RETURN make_date(y, m, d);
END
$$;

-- An amount written with a decimal comma or a decimal point, with or without thousands
-- separators (1.234,56 or 1,234.56 or 1 234,56), or in exponent form (1.5E-5).
-- A single separator is the decimal one. NULL when the text is no such number.
CREATE FUNCTION kasvira_c_text_to_suma(p_text text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    s text := regexp_replace(coalesce(p_text, ''), '[\s\u00a0\u202f'']', '', 'g');
    dec text;
    thousands text;
BEGIN
    IF s ~ '^[+-]?(\d+([.,]\d*)?|[.,]\d+)[eE][+-]?\d{1,3}$' THEN
        IF abs(substring(s FROM '[eE]([+-]?\d+)$')::integer) > 300 THEN
            RETURN NULL;
        END IF;
        RETURN replace(s, ',', '.')::double precision;
    END IF;
    IF position('.' IN s) > 0 AND position(',' IN s) > 0 THEN
        -- Both present: the last one is the decimal separator.
        dec := CASE WHEN strpos(reverse(s), '.') < strpos(reverse(s), ',') THEN '.' ELSE ',' END;
        thousands := CASE dec WHEN '.' THEN ',' ELSE '.' END;
        IF s !~ ('^[+-]?\d{1,3}(\' || thousands || '\d{3})+\' || dec || '\d+$') THEN
            RETURN NULL;
        END IF;
    ELSIF s ~ '^[+-]?\d{1,3}([.,]\d{3}){2,}$' THEN
        -- The same separator more than once can only separate thousands.
        thousands := substring(s FROM '[.,]');
        dec := '';
    ELSIF s ~ '^[+-]?(\d+([.,]\d*)?|[.,]\d+)$' THEN
        dec := coalesce(substring(s FROM '[.,]'), '');
        thousands := '';
    ELSE
        RETURN NULL;
    END IF;
    IF thousands <> '' THEN
        s := replace(s, thousands, '');
    END IF;
    IF dec <> '' THEN
        s := replace(s, dec, '.');
    END IF;
    IF length(regexp_replace(s, '\D', '', 'g')) > 300 THEN
        RETURN NULL;
    END IF;
    RETURN s::double precision;
END
$$;

-- Logs every collection of an uploaded report, given as a JSON array of objects with the string
-- members id, dataPlatii, procesat, moneda and numeFisier. An id logged already is left as it
-- is. A row that cannot be read refuses the whole report: nothing of it is logged.
CREATE FUNCTION o_kasvira_c_log_ins(pjsonincaskasvirac text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    report json;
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
    IF EXISTS (SELECT FROM json_array_elements(report) AS e(obj)
               WHERE json_typeof(obj) <> 'object') THEN
        RAISE EXCEPTION 'Raportul de incasari trebuie sa contina doar obiecte JSON';
    END IF;

    -- The first unreadable row, in report order, names itself in the error.
    SELECT r.* INTO bad
    FROM (SELECT coalesce(obj ->> 'id', '') AS id,
                 coalesce(obj ->> 'dataPlatii', '') AS data_platii,
                 coalesce(obj ->> 'procesat', '') AS procesat, nr
          FROM json_array_elements(report) WITH ORDINALITY AS e(obj, nr)) AS r
    WHERE btrim(r.id) = ''
       -- A long number read by a spreadsheet has lost its last digits.
       OR r.id ~ '^\s*[+-]?\d+([.,]\d+)?[eE][+-]?\d+\s*$'
       OR kasvira_c_text_to_date(r.data_platii) IS NULL
       OR kasvira_c_text_to_suma(r.procesat) IS NULL
    ORDER BY r.nr
    LIMIT 1;
    IF FOUND THEN
        IF btrim(bad.id) = '' THEN
            RAISE EXCEPTION 'Id lipsa la incasarea nr. % din raport', bad.nr;
        ELSIF bad.id ~ '^\s*[+-]?\d+([.,]\d+)?[eE][+-]?\d+\s*$' THEN
            RAISE EXCEPTION 'Id-ul % este scris in format exponential si si-a pierdut cifrele; '
                            'salvati coloana Id ca text', bad.id;
        ELSIF kasvira_c_text_to_date(bad.data_platii) IS NULL THEN
            RAISE EXCEPTION 'Data platii invalida pentru id-ul %: %', bad.id, bad.data_platii;
        ELSE
            RAISE EXCEPTION 'Suma procesata invalida pentru id-ul %: %', bad.id, bad.procesat;
        END IF;
    END IF;

    -- An id that appears twice in one report is logged once, as it first appears.
    INSERT INTO log_kasvira_c (id, data_platii, procesat, moneda, nume_fisier)
    SELECT DISTINCT ON (obj ->> 'id')
           obj ->> 'id',
           kasvira_c_text_to_date(obj ->> 'dataPlatii'),
           kasvira_c_text_to_suma(obj ->> 'procesat'),
           nullif(btrim(obj ->> 'moneda'), ''),
           obj ->> 'numeFisier'
    FROM json_array_elements(report) WITH ORDINALITY AS e(obj, nr)
    ORDER BY obj ->> 'id', nr
    ON CONFLICT (id) DO NOTHING;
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

-- Demo data: documents attached to the trip abroad (group 2 of 70_utak.sql, created
-- 8 days ago at 18634,81 seconds); the key is built the same way as there.
WITH csoport(azon) AS (
    SELECT strftime('%Y', 'now', 'localtime', '-8 days')
        || CAST(strftime('%m', 'now', 'localtime', '-8 days') AS INTEGER)
        || CAST(strftime('%d', 'now', 'localtime', '-8 days') AS INTEGER)
        || '18634,81'
)
INSERT INTO "UtakCsatoltOkmany" ("CsatoltOkmány", "UtakCsoportAzonosito")
SELECT 'CMR fuvarlevél HU 0045871', azon FROM csoport
UNION ALL
SELECT 'CMR fuvarlevél DE 2231904', azon FROM csoport
UNION ALL
SELECT 'Szállítólevél BW-118734', azon FROM csoport;

-- Demo data: country codes (two-letter ISO codes, capitals) and names.
INSERT INTO "Orszagjel" ("Országjel", "Ország") VALUES
    ('HU', 'Magyarország'),
    ('AT', 'Ausztria'),
    ('DE', 'Németország'),
    ('SK', 'Szlovákia'),
    ('RO', 'Románia'),
    ('SI', 'Szlovénia'),
    ('HR', 'Horvátország'),
    ('RS', 'Szerbia'),
    ('CZ', 'Csehország'),
    ('PL', 'Lengyelország'),
    ('IT', 'Olaszország'),
    ('NL', 'Hollandia');

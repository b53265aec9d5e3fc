-- Demo data: designations of goods and services carried; Sorszám is the automatic counter.
INSERT INTO "MegnevezesTorzs" ("Megnevezés") VALUES
    ('Tejtermék (hűtött áru)'),
    ('Építőanyag (raklapos)'),
    ('Gépalkatrész'),
    ('Gabona (ömlesztett)'),
    ('Csomagolóanyag'),
    ('Bútor (lapra szerelt)'),
    ('Üres járat');

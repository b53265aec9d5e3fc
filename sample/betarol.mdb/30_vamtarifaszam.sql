-- Demo data: the tariff headings of the demo articles, valid from 2024.01.01.
INSERT INTO "Vámtarifaszám" ("Vámtarifaszám", "Tarifális megnevezés", "me", "VamtariafaszámÉrvID", "Érvényesség dátumtól") VALUES
    ('87083010', 'Fékek és szervofékek; ezek alkatrészei', 'db', 1, julianday('2024-01-01') - julianday('1899-12-30')),
    ('84212300', 'Olaj- vagy üzemanyagszűrők belső égésű motorokhoz', 'db', 2, julianday('2024-01-01') - julianday('1899-12-30')),
    ('40112090', 'Új gumiabroncs autóbuszhoz vagy tehergépjárműhöz', 'db', 3, julianday('2024-01-01') - julianday('1899-12-30')),
    ('85071020', 'Ólomakkumulátor dugattyús motorok indítására', 'db', 4, julianday('2024-01-01') - julianday('1899-12-30')),
    ('27101981', 'Motorolaj, kenőolaj', 'l', 5, julianday('2024-01-01') - julianday('1899-12-30')),
    ('44152020', 'Lapos raklap fából', 'db', 6, julianday('2024-01-01') - julianday('1899-12-30')),
    ('48191000', 'Doboz hullámpapírból vagy hullámlemezből', 'db', 7, julianday('2024-01-01') - julianday('1899-12-30')),
    ('39201025', 'Polietilén fólia', 'kg', 8, julianday('2024-01-01') - julianday('1899-12-30')),
    ('87089135', 'Hűtők és alkatrészeik', 'db', 9, julianday('2024-01-01') - julianday('1899-12-30')),
    ('4941', 'Közúti áruszállítás', 'fuv', 10, julianday('2024-01-01') - julianday('1899-12-30')),
    ('7120', 'Műszaki vizsgálat, elemzés', 'alk', 11, julianday('2024-01-01') - julianday('1899-12-30'));

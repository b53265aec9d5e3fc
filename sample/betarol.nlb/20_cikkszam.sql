-- Demo data: a dozen articles of the record keeper: workshop parts with product-fee (KT)
-- codes, packaging materials at 25 % VAT, transport services of the demo customers
-- (kitarol.mdb recordID 1..5), one article marked faulty; Azonosító 1..12 in this order.
INSERT INTO "Cikkszám" (
    "cikkszám", "megnevezés", "vámtarifaszám", "mennyiségi egység", "hiba", "tarifális megnevezés", "NettoSuly", "NETTO",
    "AFA", "MENNYISEG", "BRUTTO", "PENZNEM", "ARUKOD", "SZJ", "BESZNETTO", "ARRESSZAZA", "VevoNeve", "VevoRecordID",
    "TermékdíjKód", "TermékdíjTétel", "EgységnyiSúly", "CSKKod", "CsomagolásaVan", "Különjárat", "Számlázható", "TávolságKM",
    "VezetöFizetés", "BERKANO", "TARVEL", "VANTOR", "DOKMARW", "VOLTRIN"
) VALUES
    ('FB-1020', 'Fékbetét első, Rába H18', '87083010', 'gar', 0, 'Fékek és szervofékek; ezek alkatrészei', 2.4, 18500, 27, 12, 23495, 'HUF', 'FEK001', NULL, 14200, 30, 'Győri Járműalkatrész Kft.', 2, 'KT1101', 57, 0.3, NULL, 0, 0, 1, NULL, NULL, 1, 0, 1, 1, 0),
    ('OS-0450', 'Olajszűrő MAN TGX', '84212300', 'db', 0, 'Olaj- vagy üzemanyagszűrők belső égésű motorokhoz', 0.9, 6900, 27, 40, 8763, 'HUF', 'SZU045', NULL, 5300, 30, 'Győri Járműalkatrész Kft.', 2, 'KT1102', 57, 0.9, 'CS0450', 1, 0, 1, NULL, NULL, 1, 0, 1, 1, 0),
    ('GA-3155', 'Gumiabroncs 315/80 R22,5 húzó', '40112090', 'db', 0, 'Új gumiabroncs autóbuszhoz vagy tehergépjárműhöz', 68, 189000, 27, 8, 240030, 'HUF', 'GUM315', NULL, 150000, 26, NULL, 0, 'KT2201', 62, 68, NULL, 0, 0, 1, NULL, NULL, 1, 0, 1, 1, 0),
    ('AK-2250', 'Akkumulátor 225 Ah, 12 V', '85071020', 'db', 1, 'Ólomakkumulátor dugattyús motorok indítására', 58, 96500, 27, 6, 122555, 'HUF', 'AKK225', NULL, 78000, 24, NULL, 0, 'KT3301', 150, 58, 'CS2250', 1, 0, 1, NULL, NULL, 1, 0, 1, 1, 0),
    ('MO-1540', 'Motorolaj 15W-40, 20 literes kanna', '27101981', 'kan', 0, 'Motorolaj, kenőolaj', 18, 32400, 27, 25, 41148, 'HUF', 'OLA154', NULL, 25900, 25, NULL, 0, 'KT4401', 45, 18, NULL, 0, 0, 1, NULL, NULL, 1, 0, 1, 1, 1),
    ('TM-0001', 'Tejtermék hűtött szállítása', '4941', 'fuv', 0, 'Közúti áruszállítás', NULL, 120000, 27, NULL, 152400, 'HUF', '-', '49.41.1', NULL, NULL, 'Alföldi Tejipari Zrt.', 1, NULL, NULL, NULL, NULL, 0, 1, 1, 172, 18000, 1, 1, 1, 0, 0),
    ('KJ-0102', 'Különjárat Budapest - Szeged', '4941', 'fuv', 0, 'Közúti áruszállítás', NULL, 145000, 27, NULL, 184150, 'HUF', '-', '49.41.1', NULL, NULL, 'Hajdú Agrár Kft.', 3, NULL, NULL, NULL, NULL, 0, 1, 1, 174, 21000, 1, 1, 1, 0, 0),
    ('BK-0210', 'Bérfuvar Győr - Wien', '4941', 'fuv', 0, 'Közúti áruszállítás', NULL, 890, 0, NULL, 890, 'EUR', '-', '49.41.1', NULL, NULL, 'Bauwelt Handels GmbH', 4, NULL, NULL, NULL, NULL, 0, 1, 1, 121, 16000, 1, 1, 0, 0, 0),
    ('RK-1200', 'EUR raklap 1200 x 800', '44152020', 'db', 0, 'Lapos raklap fából', 25, 5800, 25, 150, 7250, 'HUF', 'RAK120', NULL, 4600, 26, 'Pannon Bútor Kft.', 5, 'KT5501', 19, 25, 'CS1200', 0, 0, 1, NULL, NULL, 1, 0, 0, 1, 1),
    ('DK-0600', 'Hullámkarton doboz 600 x 400', '48191000', 'db', 0, 'Doboz hullámpapírból vagy hullámlemezből', 0.6, 480, 25, 500, 600, 'HUF', 'DOB060', NULL, 360, 33, 'Pannon Bútor Kft.', 5, 'KT5502', 19, 0.6, NULL, 0, 0, 1, NULL, NULL, 1, 0, 0, 1, 1),
    ('SF-0080', 'Sztreccsfólia 500 mm, 23 mikron', '39201025', 'tek', 0, 'Polietilén fólia', 2.2, 3950, 25, 80, 4937.5, 'HUF', 'FOL080', NULL, 3000, 31, 'Alföldi Tejipari Zrt.', 1, 'KT5503', 57, 2.2, NULL, 0, 0, 1, NULL, NULL, 1, 0, 0, 1, 1),
    ('SZ-0100', 'Tachográf éves hitelesítés', '7120', 'alk', 0, 'Műszaki vizsgálat, elemzés', NULL, 38000, 27, NULL, 48260, 'HUF', '-', '71.20.1', NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, 0, 0, 1, NULL, NULL, 1, 0, 1, 0, 0);

-- Demo data: eight vehicles, recordID 1..8. Dates are counted from today ("ma") so that
-- the demo always shows due-date warnings: with the 30-day thresholds of Torzsek.nlb
-- a date more than 30 days in the past raises the start-up warning.
--   PKL-412  roadworthiness test expired 45 days ago, service by days overdue
--   RTZ-905  tachograph calibration 60 days overdue
--   MHV-237  tachograph authority permit expired 35 days ago, green card and
--            international insurance expired 50 days ago
--   SZE-129  green card and international insurance expired 40 days ago
--   NHE-774  roadworthiness test due in 12 days (no warning yet)
-- The others carry nothing due. SzervizIntervallumKM stays 0 (service is tracked by days);
-- the kilometre items are left empty. Vans and the car have no tachograph.
WITH nap(ma) AS (SELECT julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'))
INSERT INTO "Jarmuvek" (
    "recordID", "GkFrsz", "GkTipus", "GkForgalombahelyezve", "Hengerurtartalom",
    "FogyasztásLiter100", "GkVezetoNeve", "SzervizIntervallumNap", "SzervizIntervallumKM",
    "MuszakiVizsgaDatum", "ZoldkartyaDatum", "CascoHaviDija", "KotelezoHaviDija",
    "KilometerOraAllasa", "OnkoltsegKm", "UtolsoSzervizDatum", "JelenlegiKmAllas",
    "PartnerID", "PartnerNeve", "Alvázszám", "Motorszám",
    "TachográfHitelesités", "TachoOMHEng",
    "KotelezoBiztDatum", "NemzetkoziBiztDatum", "NemzetkoziBiztHaviDija", "TuzoltoDatum",
    "Alvállalkozó"
)
SELECT 1, 'PKL-412', 'MAN TGX 18.440', julianday('2019-03-15') - julianday('1899-12-30'), 10518,
       31.5, 'Kovács László', 180, 0,
       ma - 45, ma + 200, 68000, 21500,
       412000, 385, ma - 200, 628450,
       NULL, NULL, 'WMA13XZZ7KP123456', 'D2676LF12-5048213',
       ma + 420, ma + 300,
       ma + 75, ma + 160, 14500, ma + 90,
       0 FROM nap
UNION ALL
SELECT 2, 'RTZ-905', 'Mercedes-Benz Actros 1845', julianday('2020-06-02') - julianday('1899-12-30'), 12809,
       29.8, 'Nagy Zoltán', 180, 0,
       ma + 140, ma + 220, 72000, 22800,
       298000, 372, ma - 60, 431870,
       NULL, NULL, 'WDB9634031L945812', 'OM471926-C0123456',
       ma - 60, ma + 250,
       ma + 75, ma + 160, 14500, ma + 130,
       0 FROM nap
UNION ALL
SELECT 3, 'MHV-237', 'Scania R450', julianday('2018-09-20') - julianday('1899-12-30'), 12742,
       30.6, 'Tóth István', 180, 0,
       ma + 95, ma - 50, 61000, 21500,
       535000, 398, ma - 110, 712340,
       NULL, NULL, 'YS2R4X20005412873', 'DC13148L01-7720451',
       ma + 380, ma - 35,
       ma + 75, ma - 50, 14500, ma + 40,
       0 FROM nap
UNION ALL
SELECT 4, 'LKD-561', 'Volvo FH 460', julianday('2021-04-12') - julianday('1899-12-30'), 12777,
       28.9, 'Szabó Gábor', 180, 0,
       ma + 310, ma + 240, 76000, 23400,
       201500, 366, ma - 40, 356120,
       NULL, NULL, 'YV2RT40A8MB912345', 'D13K460-3310927',
       ma + 510, ma + 470,
       ma + 75, ma + 160, 14500, ma + 210,
       0 FROM nap
UNION ALL
SELECT 5, 'NHE-774', 'Ford Transit 350 2.0 EcoBlue', julianday('2022-02-10') - julianday('1899-12-30'), 1995,
       9.8, 'Horváth Péter', 365, 0,
       ma + 12, ma + 180, 18500, 6200,
       61200, 142, ma - 150, 104560,
       NULL, NULL, 'WF0XXXTTGXNA54321', 'YMR6-NA54321',
       NULL, NULL,
       ma + 120, ma + 180, 4200, ma + 260,
       0 FROM nap
UNION ALL
SELECT 6, 'KSF-318', 'Iveco Daily 70C18', julianday('2020-10-05') - julianday('1899-12-30'), 2998,
       14.5, 'Horváth Péter', 365, 0,
       ma + 175, ma + 175, 24000, 8900,
       88000, 186, ma - 90, 187340,
       NULL, NULL, 'ZCFC70A2005327781', 'F1CFL411F-2298874',
       ma + 275, ma + 400,
       ma + 120, ma + 175, 5600, ma + 150,
       0 FROM nap
UNION ALL
SELECT 7, 'PZA-650', 'Renault Master 2.3 dCi', julianday('2017-05-22') - julianday('1899-12-30'), 2298,
       10.9, 'Fehér Attila', 365, 0,
       ma + 210, ma + 190, 0, 0,
       246300, 165, ma - 70, 263900,
       4, 'Balaton Trans Bt.', 'VF1MA000558123409', 'M9TB704-C118273',
       NULL, NULL,
       ma + 190, ma + 190, 0, ma + 300,
       1 FROM nap
UNION ALL
SELECT 8, 'SZE-129', 'Škoda Octavia Combi 2.0 TDI', julianday('2023-01-18') - julianday('1899-12-30'), 1968,
       5.2, 'Varga Tamás', 365, 0,
       ma + 600, ma - 40, 14500, 3900,
       12, 58, ma - 30, 68420,
       NULL, NULL, 'TMBJJ7NX6PY031275', 'DTUA-118452',
       NULL, NULL,
       ma + 140, ma - 40, 2100, ma + 330,
       0 FROM nap;

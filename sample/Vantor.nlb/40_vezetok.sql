-- Demo data: drivers, PartnerID 1..7; Aktiv = 1 marks a driver who is NOT active.
-- GépkocsiFrsz and GkID name each driver's usual vehicle (GkFrsz and recordID of Jarmuvek).
WITH nap(ma) AS (SELECT julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'))
INSERT INTO "Vezetok" (
    "PartnerID", "VezetöNeve", "JogositványSzáma", "JogositványÉrvényessége", "Munkakör",
    "LakcimIrSzám", "LakcimSzékhely", "LakcimCim", "Elérhetöség",
    "Munkáltató", "Adóazonositó", "TAJSzám", "SzületésiHely", "SzületésiIdö", "AnyjaNeve",
    "Aktiv", "GépkocsiFrsz", "GkID"
)
SELECT 1, 'Kovács László', 'PA 431287', ma + 1000, 'gépkocsivezető (C+E)',
       '2310', 'Szigetszentmiklós', 'Petőfi Sándor utca 18.', '06-30/451-2290',
       'Dunamenti Fuvar Kft.', '8412563790', '045218736', 'Ráckeve',
       julianday('1978-05-14') - julianday('1899-12-30'), 'Farkas Mária',
       0, 'PKL-412', 1 FROM nap
UNION ALL
SELECT 2, 'Nagy Zoltán', 'PB 118604', ma + 920, 'gépkocsivezető (C+E), nemzetközi',
       '1213', 'Budapest', 'Szent István utca 7.', '06-20/367-8812',
       'Dunamenti Fuvar Kft.', '8397421056', '038665214', 'Budapest',
       julianday('1975-11-02') - julianday('1899-12-30'), 'Lakatos Erzsébet',
       0, 'RTZ-905', 2 FROM nap
UNION ALL
SELECT 3, 'Tóth István', 'PC 772015', ma + 25, 'gépkocsivezető (C+E)',
       '2330', 'Dunaharaszti', 'Fő út 104.', '06-70/288-1456',
       'Dunamenti Fuvar Kft.', '8455120387', '052447819', 'Kecskemét',
       julianday('1983-02-27') - julianday('1899-12-30'), 'Papp Ilona',
       0, 'MHV-237', 3 FROM nap
UNION ALL
SELECT 4, 'Szabó Gábor', 'PD 305981', ma + 1250, 'gépkocsivezető (C+E), nemzetközi',
       '2314', 'Halásztelek', 'Rákóczi út 33.', '06-30/912-0437',
       'Dunamenti Fuvar Kft.', '8501347722', '061335902', 'Szigetszentmiklós',
       julianday('1987-08-09') - julianday('1899-12-30'), 'Kelemen Katalin',
       0, 'LKD-561', 4 FROM nap
UNION ALL
SELECT 5, 'Horváth Péter', 'PE 640173', ma + 600, 'kisteherautó-vezető (B, C)',
       '1214', 'Budapest', 'II. Rákóczi Ferenc út 211.', '06-20/745-3368',
       'Dunamenti Fuvar Kft.', '8566214093', '070128845', 'Budapest',
       julianday('1992-04-21') - julianday('1899-12-30'), 'Simon Anikó',
       0, 'NHE-774', 5 FROM nap
UNION ALL
SELECT 6, 'Varga Tamás', 'PF 219847', ma + 1150, 'diszpécser, beugró gépkocsivezető',
       '2310', 'Szigetszentmiklós', 'Gyári út 9.', '06-30/604-7751',
       'Dunamenti Fuvar Kft.', '8478893215', '049902317', 'Dunaújváros',
       julianday('1981-12-03') - julianday('1899-12-30'), 'Török Judit',
       0, 'SZE-129', 8 FROM nap
UNION ALL
SELECT 7, 'Molnár József', 'PG 055362', ma - 75, 'gépkocsivezető (C+E), nyugdíjas',
       '2316', 'Tököl', 'Kossuth Lajos utca 52.', '06-24/487-215',
       'Dunamenti Fuvar Kft.', '8256637104', '031876540', 'Tököl',
       julianday('1959-07-30') - julianday('1899-12-30'), 'Balázs Rozália',
       1, NULL, NULL FROM nap;

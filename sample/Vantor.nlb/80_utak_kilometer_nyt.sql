-- Demo data: odometer readings; the latest reading of each vehicle equals its
-- JelenlegiKmAllas in Jarmuvek. GkrecordID is the recordID of the vehicle.
WITH nap(ma) AS (SELECT julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'))
INSERT INTO "UtakKilometerNyt" (
    "VezetöNeve", "Dátum", "GkTipus", "GkFrsz", "GkrecordID", "KMÁllás", "Honnan", "Hova", "TávolságKm"
)
SELECT 'Kovács László', ma - 20, 'MAN TGX 18.440', 'PKL-412', 1, 623810, 'Budapest', 'Budapest', 630 FROM nap
UNION ALL
SELECT 'Nagy Zoltán', ma - 7, 'Mercedes-Benz Actros 1845', 'RTZ-905', 2, 430546, 'Budapest', 'Budapest', 1296 FROM nap
UNION ALL
SELECT 'Horváth Péter', ma - 3, 'Ford Transit 350 2.0 EcoBlue', 'NHE-774', 5, 104560, 'Budapest', 'Kecskemét', 86 FROM nap
UNION ALL
SELECT 'Kovács László', ma - 2, 'MAN TGX 18.440', 'PKL-412', 1, 628450, 'Budapest', 'Miskolc', 182 FROM nap
UNION ALL
SELECT 'Nagy Zoltán', ma - 1, 'Mercedes-Benz Actros 1845', 'RTZ-905', 2, 431870, 'Budapest', 'Bratislava', 200 FROM nap;

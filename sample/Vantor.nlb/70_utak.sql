-- Demo data: two trip sheets (trip groups) in Utak.
--   1. domestic round trip of PKL-412 (Kovács László) 20 days ago for Alföldi Tejipari Zrt.
--   2. two-day trip abroad of RTZ-905 (Nagy Zoltán) 8 and 7 days ago for Bauwelt Handels GmbH;
--      the legs abroad carry the per-diem flag.
-- Plate, type, driver and consumption come from Jarmuvek, the partner from beraktar; the
-- computed columns follow the trip computation: litres = km * consumption / 100,
-- fuel cost = litres * fuel price, travel time in hours.minutes, odometer readings
-- chained leg by leg, the group's km total, and the previous leg's arrival and date.
-- The group key is the creation day's year, month and day without leading zeros followed
-- by the seconds since midnight with a decimal comma.
WITH
nap(ma) AS (SELECT julianday('now', 'localtime', 'start of day') - julianday('1899-12-30')),
csoport(cs, eltolas, ido, jarmu, partner, ar, kezdokm) AS (VALUES
    -- days before today, creation time in seconds, vehicle recordID, partner recordID,
    -- fuel price (Ft/l), odometer at the start
    (1, 20, '20412,37', 1, 5, 612, 623180),
    (2, 8, '18634,81', 2, 6, 598, 429250)
),
szakasz(cs, n, napszam, honnan, hova, km, indul, erkez, megnevezes, tomeg, napidijas) AS (VALUES
    (1, 1, 0, 'Budapest', 'Szeged', 174, 6.00, 8.20, 'Csomagolóanyag', '6500', 0),
    (1, 2, 0, 'Szeged', 'Debrecen', 226, 9.30, 12.40, 'Tejtermék (hűtött áru)', '18500', 0),
    (1, 3, 0, 'Debrecen', 'Budapest', 230, 14.00, 17.15, 'Üres járat', '0', 0),
    (2, 1, 0, 'Budapest', 'Győr', 121, 5.30, 7.05, 'Építőanyag (raklapos)', '14000', 0),
    (2, 2, 0, 'Győr', 'Wien', 122, 7.40, 9.10, 'Építőanyag (raklapos)', '22000', 1),
    (2, 3, 0, 'Wien', 'München', 405, 10.30, 15.45, 'Építőanyag (raklapos)', '9500', 1),
    (2, 4, 1, 'München', 'Wien', 405, 7.00, 12.10, 'Gépalkatrész', '8400', 1),
    (2, 5, 1, 'Wien', 'Budapest', 243, 13.30, 16.20, 'Gépalkatrész', '8400', 1)
),
sor AS (
    SELECT s.*, c.ar, j.GkFrsz, j.GkTipus, j.GkVezetoNeve, j.FogyasztásLiter100 AS fogy,
           b.BerNev, b.BerCim,
           strftime('%Y', 'now', 'localtime', '-' || c.eltolas || ' days')
               || CAST(strftime('%m', 'now', 'localtime', '-' || c.eltolas || ' days') AS INTEGER)
               || CAST(strftime('%d', 'now', 'localtime', '-' || c.eltolas || ' days') AS INTEGER)
               || c.ido AS azon,
           nap.ma - c.eltolas + s.napszam AS datum,
           (CAST(s.erkez AS INTEGER) * 60 + CAST(round((s.erkez - CAST(s.erkez AS INTEGER)) * 100) AS INTEGER))
             - (CAST(s.indul AS INTEGER) * 60 + CAST(round((s.indul - CAST(s.indul AS INTEGER)) * 100) AS INTEGER))
               AS perc,
           c.kezdokm + coalesce(sum(s.km) OVER (PARTITION BY s.cs ORDER BY s.n
               ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS kezdo,
           sum(s.km) OVER (PARTITION BY s.cs) AS osszes,
           lag(s.erkez) OVER (PARTITION BY s.cs, s.napszam ORDER BY s.n) AS elozo_erkezes,
           nap.ma - c.eltolas + lag(s.napszam) OVER (PARTITION BY s.cs ORDER BY s.n) AS elozo_datum
    FROM szakasz s
    JOIN csoport c ON c.cs = s.cs
    JOIN "Jarmuvek" j ON j.recordID = c.jarmu
    JOIN "beraktar" b ON b.recordID = c.partner
    CROSS JOIN nap
)
INSERT INTO "Utak" (
    "CsoportAzonositó", "Dátum", "FRSZ", "GkTipus", "GkVezetöNeve",
    "Honnan", "Hova", "TávolságKm", "IndulásIdeje", "ÉrkezésIdeje", "ÖsszesenIdö",
    "KezdöKM", "ZáróKM", "KezdöZáró",
    "Megnevezés", "ÁuTömege", "MennyiségiEgység", "CégNév", "CégCim",
    "Üzemanyagár", "FogyasztottLiter", "Üzemanyagköltség", "ÖsszesenKM",
    "ElözöÉrkezés", "ElözöDátum", "ElözöElteltIdö",
    "Napidijas", "Napidíj", "NapidíjPénznem"
)
SELECT azon, datum, GkFrsz, GkTipus, GkVezetoNeve,
       honnan, hova, km, indul, erkez, (perc / 60) + (perc % 60) / 100.0,
       kezdo, kezdo + km, km,
       megnevezes, tomeg, 'kg', BerNev, BerCim,
       ar, round(km * fogy / 100, 2), round(round(km * fogy / 100, 2) * ar, 0), osszes,
       elozo_erkezes, elozo_datum, NULL,
       napidijas, CASE WHEN napidijas = 1 THEN 0 END, CASE WHEN napidijas = 1 THEN 'EUR' END
FROM sor
ORDER BY cs, n;

-- Demo data: partners (suppliers, fuel stations, a subcontractor, shippers), recordID 1..6.
-- Bank account numbers are written in the 2 x 8 digit form (the field holds 25 characters).
INSERT INTO "beraktar" (
    "recordID", "BerNev", "BerIrszam", "BerSzekhely", "BerCim",
    "BerTelefon", "BerFax", "BerMobil", "BerAdoszam", "BerSzamlaszam",
    "Kapcsolattartó", "BerOrszag"
) VALUES
    (1, 'Petrol-Pont Kft.', '1211', 'Budapest', 'Weiss Manfréd út 5.',
     '06-1/278-4410', '06-1/278-4411', '06-30/219-5580', '13579246-2-43', '10918001-00000045',
     'Oláh Krisztina (üzemanyagkártyák)', 'HU'),
    (2, 'Hídfő Autókút Zrt.', '9027', 'Győr', 'Kandó Kálmán utca 12.',
     '06-96/430-120', '', '06-20/554-3190', '10987654-2-08', '11737007-20004567',
     'Takács Ferenc', 'HU'),
    (3, 'Kamion-Alkatrész Kft.', '2040', 'Budaörs', 'Gyár utca 2.',
     '06-23/415-900', '06-23/415-901', '06-30/688-1204', '14725836-2-13', '12011148-01687432',
     'Bíró Zsolt', 'HU'),
    (4, 'Balaton Trans Bt.', '8200', 'Veszprém', 'Házgyári út 4.',
     '06-88/421-077', '', '06-70/311-9045', '22334455-2-19', '11748007-20198760',
     'Fehér Attila', 'HU'),
    (5, 'Alföldi Tejipari Zrt.', '6728', 'Szeged', 'Kossuth Lajos sgt. 80.',
     '06-62/555-210', '06-62/555-211', '06-30/412-7788', '12894563-2-06', '10402142-50526581',
     'Kiss Andrea', 'HU'),
    (6, 'Bauwelt Handels GmbH', 'A-1230', 'Wien', 'Industriestraße 15.',
     '+43 1 6162040', '', '+43 664 2150987', 'ATU58213467', 'AT611904300234573201',
     'Gerhard Leitner', 'AT');

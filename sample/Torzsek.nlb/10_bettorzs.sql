-- Demo data: the record keeper (the firm that runs the vehicles), one row.
-- Tax and telephone numbers are digits only, as the record-keeper window types them.
INSERT INTO "Bettorzs" (
    "UzNev", "UzIrszam", "UzSzekhely", "UzCim",
    "UzAdoszam", "UzSzamlaszam", "EUAdoszam", "VPID",
    "Telephely", "Uztelefon", "UzFax", "UzMobil"
) VALUES (
    'Dunamenti Fuvar Kft.', '2310', 'Szigetszentmiklós', 'Csepeli út 47.',
    '24681357213', '11742087-20145638-00000000', 'HU24681357', 'HU0024681357',
    '2310 Szigetszentmiklós, Csepeli út 47. (iroda, telephely és kamionparkoló)',
    '0624525100', '0624525101', '06309876543'
);

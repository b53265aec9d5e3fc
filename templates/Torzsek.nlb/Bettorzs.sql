-- The record keeper's own data, one row.
CREATE TABLE "Bettorzs" (
    "UzNev"        TEXT(50),
    "UzIrszam"     TEXT(7),
    "UzSzekhely"   TEXT(40),
    "UzCim"        TEXT(40),
    "UzAdoszam"    TEXT(15),
    "UzSzamlaszam" TEXT(30),
    "EUAdoszam"    TEXT(15),
    "VPID"         TEXT(12),
    "Telephely"    TEXT(100),
    "Uztelefon"    TEXT(15),
    "UzFax"        TEXT(15),
    "UzMobil"      TEXT(15)
);

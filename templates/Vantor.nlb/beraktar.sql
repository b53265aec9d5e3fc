-- Partners (suppliers and other business partners). Positions 0 to 12 never move.
CREATE TABLE "beraktar" (
    "BerNev"         TEXT(100),
    "BerIrszam"      TEXT(7),
    "BerSzekhely"    TEXT(40),
    "BerCim"         TEXT(40),
    "BerTelefon"     TEXT(15),
    "BerFax"         TEXT(15),
    "BerMobil"       TEXT(15),
    "BerAdoszam"     TEXT(15),
    "BerSzamlaszam"  TEXT(25),
    "recordID"       LONG,
    "Kapcsolattartó" TEXT(50),
    "BerOrszag"      TEXT(3),
    "UgyfelStatus"   TEXT(1)
);
CREATE INDEX "beraktar_recordID" ON "beraktar" ("recordID");
CREATE INDEX "beraktar_BerNev" ON "beraktar" ("BerNev" COLLATE NOCASE);
CREATE INDEX "beraktar_BerNev_other" ON "beraktar" ("BerNev")
    WHERE "BerNev" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

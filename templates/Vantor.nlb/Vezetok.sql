-- Drivers.
CREATE TABLE "Vezetok" (
    "VezetöNeve"              TEXT(50),
    "PartnerID"               LONG,
    "JogositványSzáma"        TEXT(50),
    "JogositványÉrvényessége" DATETIME,
    "Munkakör"                TEXT(50),
    "LakcimIrSzám"            TEXT(6),
    "LakcimSzékhely"          TEXT(30),
    "LakcimCim"               TEXT(50),
    "Elérhetöség"             TEXT(50),
    "Munkáltató"              TEXT(50),
    "MunkáltatóID"            LONG,
    "Adóazonositó"            TEXT(10),
    "TAJSzám"                 TEXT(9),
    "SzületésiHely"           TEXT(30),
    "SzületésiIdö"            DATETIME,
    "AnyjaNeve"               TEXT(50),
    "Aktiv"                   BIT NOT NULL DEFAULT 0,
    "Sorszám"                 INTEGER PRIMARY KEY AUTOINCREMENT,
    "GépkocsiFrsz"            TEXT(10),
    "GkID"                    LONG
);
CREATE INDEX "Vezetok_PartnerID" ON "Vezetok" ("PartnerID");
CREATE INDEX "Vezetok_VezetöNeve" ON "Vezetok" ("VezetöNeve" COLLATE NOCASE);
CREATE INDEX "Vezetok_VezetöNeve_other" ON "Vezetok" ("VezetöNeve")
    WHERE "VezetöNeve" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

-- Customers. Positions 0 to 18 never move.
CREATE TABLE "Címzett" (
    "CimNev"                 TEXT(100),
    "CimIrszam"              TEXT(8),
    "CimSzekhely"            TEXT(40),
    "CimCim"                 TEXT(100),
    "CimTelefon"             TEXT(15),
    "CimFax"                 TEXT(15),
    "CimMobil"               TEXT(15),
    "CimAdoszam"             TEXT(25),
    "CimSzamlaszam"          TEXT(30),
    "recordID"               LONG,
    "Kapcsolattartó"         TEXT(50),
    "CimOrszag"              TEXT(3),
    "SzamlazasSzekhelye"     TEXT(40),
    "SzamlazasIrszama"       TEXT(6),
    "SzamlazasCime"          TEXT(40),
    "VevoKodja"              TEXT(20),
    "JOVEDEKENG"             TEXT(50),
    "ETK_SZAM"               TEXT(50),
    "JutalekJel"             TEXT(50),
    "KapcsolattartóCime"     TEXT(70),
    "Megjegyzés"             TEXT,
    "FizetésiHatáridö"       LONG,
    "KézhezvételNap"         LONG,
    "NemAktiv"               BIT NOT NULL DEFAULT 0,
    "FolyamatosTelj"         BIT NOT NULL DEFAULT 0,
    "KVTDÁtvállalás"         BIT NOT NULL DEFAULT 0,
    "Különjárat"             BIT NOT NULL DEFAULT 0,
    "Munkásjárat"            BIT NOT NULL DEFAULT 0,
    "Alvállalkozó"           BIT NOT NULL DEFAULT 0,
    "PénzforgalmiElszámolás" BIT NOT NULL DEFAULT 0
);
CREATE INDEX "Címzett_recordID" ON "Címzett" ("recordID");
CREATE INDEX "Címzett_CimNev" ON "Címzett" ("CimNev" COLLATE NOCASE);
CREATE INDEX "Címzett_CimNev_other" ON "Címzett" ("CimNev")
    WHERE "CimNev" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

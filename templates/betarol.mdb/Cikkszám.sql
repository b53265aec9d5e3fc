-- Articles. Positions 0 to 57 are copied by position elsewhere and must not move;
-- Aktiv is True for an article that is NOT active.
CREATE TABLE "Cikkszám" (
    "cikkszám"                 TEXT(30),
    "megnevezés"               TEXT(100),
    "vámtarifaszám"            TEXT(10),
    "mennyiségi egység"        TEXT(3),
    "hiba"                     LONG,
    "tarifális megnevezés"     TEXT(255),
    "flag"                     BIT NOT NULL DEFAULT 0,
    "NettoSuly"                DOUBLE,
    "ErzekenyAru"              TEXT(12),
    "ARUCSOPORT"               TEXT(8),
    "NETTO"                    DOUBLE,
    "AFA"                      DOUBLE,
    "MENNYISEG"                DOUBLE,
    "BRUTTO"                   DOUBLE,
    "GYARISZAM"                TEXT(30),
    "GARANCIALE"               DATETIME,
    "JOVEDEKADO"               DOUBLE,
    "FOGYASZTOA"               DOUBLE,
    "GONGYOLEG"                TEXT(1),
    "SZJ"                      TEXT(10),
    "PENZNEM"                  TEXT(3),
    "TAM"                      TEXT(1),
    "BESZNETTO"                DOUBLE,
    "ARRESSZAZA"               DOUBLE,
    "MEGJEGYZES"               TEXT(60),
    "ARUKOD"                   TEXT(8),
    "BruttoSuly"               DOUBLE,
    "KulonosMennyiseg"         DOUBLE,
    "KulonosMertekegys"        TEXT(20),
    "GaranciaKezd"             DATETIME,
    "Származó"                 TEXT(1),
    "KulonosMertekegyseg"      TEXT(3),
    "Tárhely1"                 TEXT(20),
    "Tárhely2"                 TEXT(20),
    "Tárhely3"                 TEXT(20),
    "GarancialevélSzáma"       TEXT(20),
    "FotoPath"                 TEXT(100),
    "VevoNeve"                 TEXT(100),
    "VevoRecordID"             LONG,
    "EgységnyiSúly"            DOUBLE,
    "TermékdíjTétel"           DOUBLE,
    "TermékdíjKód"             TEXT(7),
    "KedvezménySzázalék"       DOUBLE,
    "KVTDMentesség"            TEXT(50),
    "MentességMértékeSzázalék" DOUBLE,
    "Azonosító"                INTEGER PRIMARY KEY AUTOINCREMENT,
    "TermékCsoportAdónemkód"   TEXT(3),
    "TermékdijasSuly"          DOUBLE,
    "AdómértékMennyEgys"       TEXT(3),
    "AdómértékFt"              DOUBLE,
    "Vonalkód"                 TEXT(50),
    "FolyamatosTelj"           BIT NOT NULL DEFAULT 0,
    "KVTDAdónemKód"            TEXT(3),
    "KVTDKedvezmény"           DOUBLE,
    "DarabszámCsomagban"       DOUBLE,
    "Különjárat"               BIT NOT NULL DEFAULT 0,
    "Számlázható"              BIT NOT NULL DEFAULT 0,
    "Aktiv"                    BIT NOT NULL DEFAULT 0,
    "Szorzó"                   DOUBLE,
    "NettóSzervezésiDíj"       DOUBLE,
    "BruttóSzervezésiDíj"      DOUBLE,
    "VezetöFizetés"            DOUBLE,
    "TávolságKM"               DOUBLE,
    "CSKKod"                   TEXT(7),
    "CSKID"                    TEXT(30),
    "TermékdijTételDeviza"     TEXT(3),
    "Árfolyam"                 DOUBLE,
    "FökönyviSzám"             TEXT(6),
    "CsomagolóAnyag"           BIT NOT NULL DEFAULT 0,
    "CsomagolásaVan"           BIT NOT NULL DEFAULT 0,
    "BERKANO"                  BIT NOT NULL DEFAULT 0,
    "TARVEL"                   BIT NOT NULL DEFAULT 0,
    "VANTOR"                   BIT NOT NULL DEFAULT 0,
    "DOKMARW"                  BIT NOT NULL DEFAULT 0,
    "VOLTRIN"                  BIT NOT NULL DEFAULT 0
);
CREATE INDEX "Cikkszám_cikkszám" ON "Cikkszám" ("cikkszám" COLLATE NOCASE);
CREATE INDEX "Cikkszám_cikkszám_other" ON "Cikkszám" ("cikkszám")
    WHERE "cikkszám" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "Cikkszám_megnevezés" ON "Cikkszám" ("megnevezés" COLLATE NOCASE);
CREATE INDEX "Cikkszám_megnevezés_other" ON "Cikkszám" ("megnevezés")
    WHERE "megnevezés" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "Cikkszám_vámtarifaszám" ON "Cikkszám" ("vámtarifaszám" COLLATE NOCASE);
CREATE INDEX "Cikkszám_vámtarifaszám_other" ON "Cikkszám" ("vámtarifaszám")
    WHERE "vámtarifaszám" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "Cikkszám_ARUKOD" ON "Cikkszám" ("ARUKOD" COLLATE NOCASE);
CREATE INDEX "Cikkszám_ARUKOD_other" ON "Cikkszám" ("ARUKOD")
    WHERE "ARUKOD" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "Cikkszám_VevoNeve" ON "Cikkszám" ("VevoNeve" COLLATE NOCASE);
CREATE INDEX "Cikkszám_VevoNeve_other" ON "Cikkszám" ("VevoNeve")
    WHERE "VevoNeve" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

-- Route distances. Positions 0 to 2 are read by position and must not move.
CREATE TABLE "UtakTavolsag" (
    "Honnan"       TEXT(50),
    "Hova"         TEXT(50),
    "TávolságKm"   DOUBLE,
    "HonnanOrszág" TEXT(50),
    "HovaOrszág"   TEXT(50),
    "Sorszám"      INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX "UtakTavolsag_Honnan" ON "UtakTavolsag" ("Honnan" COLLATE NOCASE);
CREATE INDEX "UtakTavolsag_Honnan_other" ON "UtakTavolsag" ("Honnan")
    WHERE "Honnan" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "UtakTavolsag_Hova" ON "UtakTavolsag" ("Hova" COLLATE NOCASE);
CREATE INDEX "UtakTavolsag_Hova_other" ON "UtakTavolsag" ("Hova")
    WHERE "Hova" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

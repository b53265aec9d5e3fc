-- Designations of goods and services.
CREATE TABLE "MegnevezesTorzs" (
    "Megnevezés" TEXT(100),
    "Sorszám"    INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX "MegnevezesTorzs_Megnevezés" ON "MegnevezesTorzs" ("Megnevezés" COLLATE NOCASE);
CREATE INDEX "MegnevezesTorzs_Megnevezés_other" ON "MegnevezesTorzs" ("Megnevezés")
    WHERE "Megnevezés" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

-- Odometer readings; GkrecordID is the recordID of the vehicle in Jarmuvek.
CREATE TABLE "UtakKilometerNyt" (
    "VezetöNeve" TEXT(50),
    "Dátum"      DATETIME,
    "GkTipus"    TEXT(30),
    "GkFrsz"     TEXT(10),
    "GkrecordID" LONG,
    "KMÁllás"    DOUBLE,
    "Honnan"     TEXT(50),
    "Hova"       TEXT(50),
    "TávolságKm" DOUBLE,
    "Sorszám"    INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX "UtakKilometerNyt_Dátum" ON "UtakKilometerNyt" ("Dátum");
CREATE INDEX "UtakKilometerNyt_GkrecordID" ON "UtakKilometerNyt" ("GkrecordID");
CREATE INDEX "UtakKilometerNyt_GkFrsz" ON "UtakKilometerNyt" ("GkFrsz" COLLATE NOCASE);
CREATE INDEX "UtakKilometerNyt_GkFrsz_other" ON "UtakKilometerNyt" ("GkFrsz")
    WHERE "GkFrsz" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "UtakKilometerNyt_VezetöNeve" ON "UtakKilometerNyt" ("VezetöNeve" COLLATE NOCASE);
CREATE INDEX "UtakKilometerNyt_VezetöNeve_other" ON "UtakKilometerNyt" ("VezetöNeve")
    WHERE "VezetöNeve" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

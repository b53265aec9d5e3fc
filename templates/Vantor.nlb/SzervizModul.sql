-- Service events of the vehicles; recordID is the event's text key.
CREATE TABLE "SzervizModul" (
    "recordID"       TEXT(50),
    "JármüID"        LONG,
    "SzerelöNeve"    TEXT(50),
    "SzerelöKódja"   TEXT(6),
    "Dátum"          DATETIME,
    "Munkavégzés"    TEXT,
    "KmÁllás"        DOUBLE,
    "Óradij"         DOUBLE,
    "Rezsióradij"    DOUBLE,
    "Munkaóra"       DOUBLE,
    "Rezsidij"       DOUBLE,
    "Munkadij"       DOUBLE,
    "EsedékességKM"  DOUBLE,
    "Pénznem"        TEXT(3),
    "AlkatrészID"    LONG,
    "SzervizModulID" INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX "SzervizModul_JármüID" ON "SzervizModul" ("JármüID");
CREATE INDEX "SzervizModul_recordID" ON "SzervizModul" ("recordID" COLLATE NOCASE);
CREATE INDEX "SzervizModul_recordID_other" ON "SzervizModul" ("recordID")
    WHERE "recordID" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

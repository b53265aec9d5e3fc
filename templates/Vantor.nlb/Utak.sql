-- Trip legs; the legs of one trip sheet share CsoportAzonositó.
-- Times of day are hours.minutes numbers (10.30 = 10:30).
CREATE TABLE "Utak" (
    "CsoportAzonositó"   TEXT(25),
    "Dátum"              DATETIME,
    "FRSZ"               TEXT(10),
    "GkTipus"            TEXT(30),
    "GkVezetöNeve"       TEXT(50),
    "Honnan"             TEXT(50),
    "Hova"               TEXT(50),
    "TávolságKm"         DOUBLE,
    "IndulásIdeje"       DOUBLE,
    "ÉrkezésIdeje"       DOUBLE,
    "ÖsszesenIdö"        DOUBLE,
    "KezdöKM"            DOUBLE,
    "ZáróKM"             DOUBLE,
    "KezdöZáró"          DOUBLE,
    "Megnevezés"         TEXT(100),
    "ÁuTömege"           TEXT(50),
    "MennyiségiEgység"   TEXT(3),
    "VezetöKezdésIdö"    DOUBLE,
    "VezetöVégezIdö"     DOUBLE,
    "CégNév"             TEXT(100),
    "CégCim"             TEXT(90),
    "Üzemanyagár"        DOUBLE,
    "FogyasztottLiter"   DOUBLE,
    "Üzemanyagköltség"   DOUBLE,
    "ÖsszesenKM"         DOUBLE,
    "ElözöÉrkezés"       DOUBLE,
    "ElözöDátum"         DATETIME,
    "ElözöElteltIdö"     LONG,
    "Napidijas"          BIT NOT NULL DEFAULT 0,
    "Napidíj"            DOUBLE,
    "NapidíjPénznem"     TEXT(3)
);
CREATE INDEX "Utak_CsoportAzonositó" ON "Utak" ("CsoportAzonositó");
CREATE INDEX "Utak_Dátum" ON "Utak" ("Dátum");
CREATE INDEX "Utak_GkVezetöNeve" ON "Utak" ("GkVezetöNeve");
CREATE INDEX "Utak_FRSZ" ON "Utak" ("FRSZ");

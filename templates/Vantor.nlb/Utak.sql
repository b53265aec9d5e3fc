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
-- The trip register's views: all legs by date and departure, a group's legs by date and
-- departure (and the group's sums), the latest leg by date and arrival, and a driver's legs
-- of one day for the previous-leg link.
CREATE INDEX "Utak_Dátum_IndulásIdeje" ON "Utak" ("Dátum", "IndulásIdeje");
CREATE INDEX "Utak_Dátum_ÉrkezésIdeje" ON "Utak" ("Dátum", "ÉrkezésIdeje");
CREATE INDEX "Utak_CsoportAzonositó" ON "Utak" ("CsoportAzonositó", "Dátum", "IndulásIdeje");
CREATE INDEX "Utak_GkVezetöNeve" ON "Utak" ("GkVezetöNeve", "Dátum");
CREATE INDEX "Utak_FRSZ" ON "Utak" ("FRSZ" COLLATE NOCASE);
CREATE INDEX "Utak_FRSZ_other" ON "Utak" ("FRSZ")
    WHERE "FRSZ" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
-- Text look-ups under the Hungarian collation (a group's legs and sums by its key; the queries
-- by driver and by partner) read a NOCASE index of the column and its index of other texts.
CREATE INDEX "Utak_CsoportAzonositó_nocase" ON "Utak" ("CsoportAzonositó" COLLATE NOCASE);
CREATE INDEX "Utak_CsoportAzonositó_other" ON "Utak" ("CsoportAzonositó")
    WHERE "CsoportAzonositó" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "Utak_GkVezetöNeve_nocase" ON "Utak" ("GkVezetöNeve" COLLATE NOCASE);
CREATE INDEX "Utak_GkVezetöNeve_other" ON "Utak" ("GkVezetöNeve")
    WHERE "GkVezetöNeve" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "Utak_CégNév_nocase" ON "Utak" ("CégNév" COLLATE NOCASE);
CREATE INDEX "Utak_CégNév_other" ON "Utak" ("CégNév")
    WHERE "CégNév" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

-- Article audit rows, written by position (0 to 6); same layout as the activity log.
CREATE TABLE "Regisztrálás" (
    "NaploSzoveg1"     TEXT(50),
    "NaploSzoveg2"     TEXT(50),
    "NaploDatum"       DATETIME,
    "NaploIdo"         DATETIME,
    "NaploEsemeny"     TEXT(100),
    "NaploKonyvtar"    TEXT(255),
    "NaploJogosultsag" SHORT,
    "NaploForm"        TEXT(50),
    "NaploKulcs"       DOUBLE,
    "NaploForras"      TEXT(50)
);

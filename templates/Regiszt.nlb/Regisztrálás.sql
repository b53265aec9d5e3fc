-- Activity log; rows are written by position, so the order must not move.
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

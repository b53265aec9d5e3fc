-- Work table of the per-diem statement; filled and emptied by the program.
-- Rows are read back in the order they were added (row id order).
CREATE TABLE "Napidij" (
    "Jármüvezetö"    TEXT(50),
    "Dátum"          DATETIME,
    "Honnan"         TEXT(50),
    "Hova"           TEXT(50),
    "Indulás"        DOUBLE,
    "Érkezés"        DOUBLE,
    "ÖsszesenIdö"    TEXT(50),
    "Napidíj"        DOUBLE,
    "NapidíjPénznem" TEXT(3)
);

-- Work table of the trip-details report; filled and emptied by the program.
-- Rows are read back in the order they were added (row id order).
CREATE TABLE "UtakLekerdezes" (
    "FRSZ"         TEXT(10),
    "GkVezetöNeve" TEXT(50),
    "GkTipus"      TEXT(30),
    "Dátum"        DATETIME,
    "Honnan"       TEXT(50),
    "Hova"         TEXT(50),
    "TávolságKm"   DOUBLE,
    "CégNév"       TEXT(100),
    "FogyLiter"    DOUBLE,
    "FogyKöltség"  DOUBLE
);

-- Archive copy of the country list.
CREATE TABLE "OrszagjelArchiv" (
    "Országjel" TEXT(3),
    "Ország"    TEXT(20)
);

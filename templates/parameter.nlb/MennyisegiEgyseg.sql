-- Units of measure; Állandó marks the default unit.
CREATE TABLE "MennyisegiEgyseg" (
    "Kod"              TEXT(3),
    "MennyiségiEgység" TEXT(3),
    "Állandó"          BIT NOT NULL DEFAULT 0
);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('01', 'kg', 1);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('02', 't', 0);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('03', 'db', 0);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('04', 'l', 0);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('05', 'm3', 0);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('06', 'm2', 0);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('07', 'm', 0);
INSERT INTO "MennyisegiEgyseg" ("Kod", "MennyiségiEgység", "Állandó") VALUES ('08', 'km', 0);

-- Mechanics of the workshop.
CREATE TABLE "SzervizModulSzerelok" (
    "SzerelöNeve"  TEXT(50),
    "SzerelöKódja" TEXT(6)
);
CREATE INDEX "SzervizModulSzerelok_SzerelöNeve" ON "SzervizModulSzerelok" ("SzerelöNeve");
CREATE INDEX "SzervizModulSzerelok_SzerelöKódja" ON "SzervizModulSzerelok" ("SzerelöKódja");

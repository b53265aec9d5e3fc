-- Mechanics of the workshop.
CREATE TABLE "SzervizModulSzerelok" (
    "SzerelöNeve"  TEXT(50),
    "SzerelöKódja" TEXT(6)
);
CREATE INDEX "SzervizModulSzerelok_SzerelöNeve" ON "SzervizModulSzerelok" ("SzerelöNeve" COLLATE NOCASE);
CREATE INDEX "SzervizModulSzerelok_SzerelöNeve_other" ON "SzervizModulSzerelok" ("SzerelöNeve")
    WHERE "SzerelöNeve" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';
CREATE INDEX "SzervizModulSzerelok_SzerelöKódja" ON "SzervizModulSzerelok" ("SzerelöKódja" COLLATE NOCASE);
CREATE INDEX "SzervizModulSzerelok_SzerelöKódja_other" ON "SzervizModulSzerelok" ("SzerelöKódja")
    WHERE "SzerelöKódja" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

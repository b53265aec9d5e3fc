-- Persons transported on a trip group.
CREATE TABLE "UtakSzallitottSzemely" (
    "SzállitottSzemélyNeve" TEXT(40),
    "UtakCsoportAzonosito"  TEXT(25)
);
CREATE INDEX "UtakSzallitottSzemely_UtakCsoportAzonosito" ON "UtakSzallitottSzemely" ("UtakCsoportAzonosito" COLLATE NOCASE);
CREATE INDEX "UtakSzallitottSzemely_UtakCsoportAzonosito_other" ON "UtakSzallitottSzemely" ("UtakCsoportAzonosito")
    WHERE "UtakCsoportAzonosito" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

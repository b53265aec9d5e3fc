-- Documents attached to a trip group.
CREATE TABLE "UtakCsatoltOkmany" (
    "CsatoltOkmány"        TEXT(40),
    "UtakCsoportAzonosito" TEXT(25)
);
CREATE INDEX "UtakCsatoltOkmany_UtakCsoportAzonosito" ON "UtakCsatoltOkmany" ("UtakCsoportAzonosito" COLLATE NOCASE);
CREATE INDEX "UtakCsatoltOkmany_UtakCsoportAzonosito_other" ON "UtakCsatoltOkmany" ("UtakCsoportAzonosito")
    WHERE "UtakCsoportAzonosito" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

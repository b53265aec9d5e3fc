-- Country codes and names.
CREATE TABLE "Orszagjel" (
    "Országjel" TEXT(3),
    "Ország"    TEXT(20)
);
CREATE INDEX "Orszagjel_Ország" ON "Orszagjel" ("Ország" COLLATE NOCASE);
CREATE INDEX "Orszagjel_Ország_other" ON "Orszagjel" ("Ország")
    WHERE "Ország" GLOB '*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*';

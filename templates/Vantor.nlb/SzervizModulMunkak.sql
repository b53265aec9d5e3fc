-- Standard job descriptions of the workshop; MunkaKód is highest + 1.
CREATE TABLE "SzervizModulMunkak" (
    "MunkaKód"        LONG,
    "MunkaMegnevezés" TEXT
);
CREATE INDEX "SzervizModulMunkak_MunkaKód" ON "SzervizModulMunkak" ("MunkaKód");

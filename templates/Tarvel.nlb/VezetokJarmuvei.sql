-- Vehicles assigned to each driver.
CREATE TABLE "VezetokJarmuvei" (
    "VezetöID" LONG,
    "Rendszám" TEXT(10)
);
CREATE INDEX "VezetokJarmuvei_VezetöID" ON "VezetokJarmuvei" ("VezetöID");

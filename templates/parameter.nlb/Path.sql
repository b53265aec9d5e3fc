-- Folders of sibling products, one row.
CREATE TABLE "Path" (
    "DokmarPath"      TEXT(100),
    "VoltrinPath"     TEXT(100),
    "BerkanoNextPath" TEXT(100),
    "InterfacePath"   TEXT(100)
);

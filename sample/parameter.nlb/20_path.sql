-- Demo data: folders of the sibling products, one row; none is installed beside the demo.
INSERT INTO "Path" ("DokmarPath", "VoltrinPath", "BerkanoNextPath", "InterfacePath")
VALUES ('', '', '', '');

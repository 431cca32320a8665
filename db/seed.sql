/* Seed rows of a new database (regions are in regions.sql). */

/* The version this program expects; a PP_VER without a readable row is a damaged database. */
INSERT INTO PP_VER (VER) VALUES (3);

/* Settings rows:
   1, 2, 3    global offset switch and offsets: the settings centre saves
              them with UPDATE only, so the rows must exist;
   7          automatic paper on: the template's size goes to the printer
              (CUPS takes any paper size), so a wide form is not cut to
              the queue's default sheet; existing databases keep theirs;
   18, 21, 28, 30  the schema-upgrade steps are done (schema.sql holds
              their objects). Every other setting takes its default. */
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 1, '', 0);
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 2, '', 0);
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 3, '', 0);
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 7, '', 1);
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 18, '', 1);
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 21, '', 1);
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 28, '', 1);
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 30, '', 1);
/* The region seed carries SHORTPINYIN already. */
INSERT INTO PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) VALUES (GEN_ID(GEN_PP_CONFIG_ID, 1), 31, '', 1);

/* The administrator: USERID -99 is the operator id every record carries.
   Password digest of the initial password 123456 (MD5 of its UTF-16 bytes,
   as the user manager computes it). */
INSERT INTO PP_USER (INNERID, SID, USERNAME, USERPASSWORD, GROUPID, USERID, USERSTATUS, ISADMIN, USERPRINTID)
  VALUES (UUID_TO_CHAR(GEN_UUID()), GEN_ID(GEN_PP_USER_ID, 1), 'admin', '5fa285e1bebe0a6623e33afc04a1fbd5', -99, -99, 1, 11, NULL);

/* One top-level template category: imported categories go below the last
   top-level one. */
INSERT INTO PP_LIST (ID, INNERID, PARAID, TITLE, APPID)
  VALUES (GEN_ID(GEN_PP_LIST_ID, 1), 'E868B3D2849A3A38B9082FC7B00E38F5', 'RPNULL', '快递单模板', 2);

COMMIT;

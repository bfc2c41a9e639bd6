-- SYNTAX TEST "Packages/SQL/SQL.tmLanguage"
SELECT name FROM users WHERE id = 'x'; -- one
-- <- keyword.other.DML.sql
--          ^^^^ keyword.other.DML.sql
--                                ^^^ string.quoted.single.sql
--                                     ^^^^^^ comment.line.double-dash.sql

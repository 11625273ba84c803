-- Demo account set: rows a new user can explore, added after the empty set.
-- The build joins the scripts under db/account and then db/demo/*.sql into the demo
-- template "Data/yszt.dat".

-- A second operator beside the administrator, without a password. Its rights
-- (120_rights.sql) are a few the administrator can widen or narrow in
-- "Operator and Authorization", which shows how rights work.
insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag, DepartmentNo)
values ('002', 'demo', 'Demo User', null, 0, 0, null);
GO

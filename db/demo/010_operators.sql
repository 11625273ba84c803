-- Demo account set: rows a new user can explore, added after the empty set.
-- The build joins db/account/*.sql and then db/demo/*.sql into the demo
-- template "Data/yszt.dat".

-- A second operator beside the administrator, without a password. It holds
-- no rights yet: the administrator grants them in "Operator and
-- Authorization", which shows how rights work.
insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag, DepartmentNo)
values ('002', 'demo', 'Demo User', null, 0, 0, null);
GO

-- The base-data import as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) values
    (1006, 'frmImportBaseInfo', 'Import  Base Data', 1, 1);
GO

-- The account-book clearing as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) values
    (1007, 'frmSysTemReset', 'Account-book clearing', 1, 11);
GO

-- Payables, receivables and account balances: the functions through which
-- audits, anti-audits and reversals change what is owed to suppliers, what
-- clients owe, the advances, the balances of cash and bank accounts and the
-- paid amounts of stock bills. They run inside the caller's transaction and
-- never commit; an error rolls the whole document operation back.
--
-- A balance update that finds no partner or account row raises: an audit
-- never succeeds without its effect.

-- Adds Amount to the balance of a settlement account.
create function p_addaccountamount(pAccSubjectNo citext, pAmount numeric)
returns void
language plpgsql
as $$
begin
    update JBAccountDetail a
       set Amount = coalesce(a.Amount, 0) + coalesce(pAmount, 0)
     where a.AccSubjectNo = pAccSubjectNo;
    if not found then
        raise exception 'settlement account % does not exist', coalesce(pAccSubjectNo::text, '(none)')
            using errcode = 'P0002';
    end if;
end;
$$;
GO

-- Adds Amount to a partner's balance. Side 'JH': the supplier's NeedPay
-- (field 0) or AdvanceAmount (any other field); side 'XS': the client's
-- NeedRecive or AdvanceAmount.
create function p_addpartnerbalance(pSide text, pPartnerNo citext, pField smallint, pAmount numeric)
returns void
language plpgsql
as $$
declare
    vAmount numeric := coalesce(pAmount, 0);
begin
    if pSide = 'JH' then
        if coalesce(pField, 0) = 0 then
            update JBSupplier s set NeedPay = coalesce(s.NeedPay, 0) + vAmount where s.SupplierNo = pPartnerNo;
        else
            update JBSupplier s set AdvanceAmount = coalesce(s.AdvanceAmount, 0) + vAmount
             where s.SupplierNo = pPartnerNo;
        end if;
        if not found then
            raise exception 'supplier % does not exist', coalesce(pPartnerNo::text, '(none)') using errcode = 'P0002';
        end if;
    elsif pSide = 'XS' then
        if coalesce(pField, 0) = 0 then
            update JBClient c set NeedRecive = coalesce(c.NeedRecive, 0) + vAmount where c.ClientNo = pPartnerNo;
        else
            update JBClient c set AdvanceAmount = coalesce(c.AdvanceAmount, 0) + vAmount
             where c.ClientNo = pPartnerNo;
        end if;
        if not found then
            raise exception 'client % does not exist', coalesce(pPartnerNo::text, '(none)') using errcode = 'P0002';
        end if;
    else
        raise exception 'unknown balance side %', pSide using errcode = '22023';
    end if;
end;
$$;
GO

-- The payable (side 'JH') or receivable ('XS') effects of a generated or
-- audited bill. The amounts move signed by AddFlag: 1 adds the bill's Amount,
-- 0 takes it back. Money leaves the account on the purchase side and enters
-- it on the sales side.
--
-- IntType 0, OrderNo a stock bill (CKJHCheck / CKXSCheck):
--   IsQingKuan 0: the partner's NeedPay / NeedRecive moves by the Amount.
--   IsQingKuan 1, IsUnCheck 0 (paid at audit): the due amount moves by the
--     Amount and the settling payment (receipt) PayOrderNo of the amount paid
--     (PatchAmount, signed like the Amount) is written, audited by CheckMan:
--     BillOrderNo the stock bill, one line collating it (TableType 1); the
--     stock bill links it in JHPayOrderNo / XSReceiveOrderNo, its PayAmount
--     rises by the payment, the account RePayType and the due amount move by
--     it, so only an unpaid rest stays owed.
--   IsQingKuan 1, IsUnCheck 1: the linked settling bill is taken back:
--     PayAmount, account and due amount by its amount, the due amount by the
--     Amount, the bill deleted, the link emptied.
--   IsUnCheck 0 with a CheckMan stamps the stock bill audited, 1 clears the
--   stamp.
-- IntType 1, OrderNo an advance payment (receipt): the account and the
--   partner's AdvanceAmount move by its Amount.
-- IntType 2, OrderNo a payment (receipt) settling a stock bill at once: the
--   account only (the caller keeps the stock bill's PayAmount).
-- Table names come from the side, never from input; every value is bound.
create function p_updatepay(pSide text, pOrderNo citext, pIntType smallint, pIsQingKuan smallint,
                            pCheckMan citext, pIsUnCheck smallint, pAddFlag smallint, pPayOrderNo citext)
returns void
language plpgsql
as $$
declare
    vBill       text;
    vPay        text;
    vPayLines   text;
    vPartnerCol text;
    vLinkCol    text;
    vMoney      integer;
    vMemoHead   text;
    vKindNames  text[];
    vSign       integer;
    vAmount     numeric;
    vPartner    citext;
    vAccount    citext;
    vKind       integer;
    vLink       citext;
    vPaid       numeric;
    vPatch      numeric;
    vRows       integer;
begin
    if pSide = 'JH' then
        vBill := 'ckjhcheck'; vPay := 'jhpay'; vPayLines := 'jhpaydetail';
        vPartnerCol := 'supplierno'; vLinkCol := 'jhpayorderno'; vMoney := -1;
        vMemoHead := 'The bill is generated from the Paid  of Purchase Bill';
        vKindNames := array['Purchase receiving', 'Purchase return'];
    elsif pSide = 'XS' then
        vBill := 'ckxscheck'; vPay := 'xsreceive'; vPayLines := 'xsreceivedetail';
        vPartnerCol := 'clientno'; vLinkCol := 'xsreceiveorderno'; vMoney := 1;
        vMemoHead := 'The bill is generated from the Gathering  of Sales Bill';
        vKindNames := array['Sales deliver', 'Sales return'];
    else
        raise exception 'unknown balance side %', pSide using errcode = '22023';
    end if;
    if pAddFlag is null or pAddFlag not in (0, 1) then
        raise exception 'add flag must be 1 (add) or 0 (take back), not %', pAddFlag using errcode = '22023';
    end if;
    if pIsUnCheck is null or pIsUnCheck not in (0, 1) then
        raise exception 'IsUnCheck must be 0 (audit) or 1 (anti-audit), not %', pIsUnCheck using errcode = '22023';
    end if;
    vSign := case pAddFlag when 1 then 1 else -1 end;

    if pIntType = 0 then
        execute format('select coalesce(b.Amount, 0), b.%1$I, b.RePayType, b.InOutTypeNo, b.%2$I,'
                       ' coalesce(b.PatchAmount, 0) from %3$I b where b.OrderNo = $1 for update',
                       vPartnerCol, vLinkCol, vBill)
           into vAmount, vPartner, vAccount, vKind, vLink, vPatch
          using pOrderNo;
        get diagnostics vRows = row_count;
        if vRows = 0 then
            raise exception 'stock bill % does not exist', pOrderNo using errcode = 'P0002';
        end if;

        if coalesce(pIsQingKuan, 0) = 0 then
            perform p_addpartnerbalance(pSide, vPartner, 0::smallint, vSign * vAmount);
        elsif pIsUnCheck = 0 then
            if coalesce(pPayOrderNo, '') = '' then
                raise exception 'the settling bill of % needs a number', pOrderNo using errcode = '22023';
            end if;
            if coalesce(vLink, '') <> '' then
                raise exception 'stock bill % is settled by % already', pOrderNo, vLink using errcode = '55000';
            end if;
            -- The bill is owed in full; the settling payment (receipt) of
            -- the amount paid at audit (PatchAmount) settles it, so only an
            -- unpaid rest stays owed.
            vPaid := vSign * vPatch;
            perform p_insertgeneratedpay(pSide, vBill, pOrderNo, pPayOrderNo,
                                         (vMemoHead || coalesce('(' || vKindNames[vKind] || ')', '')
                                             || ' ''' || pOrderNo || '''')::citext,
                                         1::smallint, pAddFlag = 1, pCheckMan);
            perform p_insertgeneratedpayline(pSide, vBill, pOrderNo, pPayOrderNo, pOrderNo, ''::citext, pAddFlag = 1);
            execute format('update %I p set Amount = $1 where p.OrderNo = $2', vPay) using vPaid, pPayOrderNo;
            execute format('update %I l set NowCollated = $1, Amount = $1 where l.OrderNo = $2', vPayLines)
              using vPaid, pPayOrderNo;
            execute format('update %1$I b set PayAmount = coalesce(b.PayAmount, 0) + $1, %2$I = $2'
                           ' where b.OrderNo = $3', vBill, vLinkCol)
              using vPaid, pPayOrderNo, pOrderNo;
            perform p_addpartnerbalance(pSide, vPartner, 0::smallint, vSign * vAmount - vPaid);
            perform p_addaccountamount(vAccount, vMoney * vPaid);
        else
            execute format('select coalesce(p.Amount, 0) from %I p where p.OrderNo = $1 and p.BillOrderNo = $2'
                           ' for update', vPay)
               into vPaid
              using vLink, pOrderNo;
            get diagnostics vRows = row_count;
            if vRows = 0 then
                raise exception 'stock bill % has no settling bill to take back', pOrderNo using errcode = 'P0002';
            end if;
            execute format('delete from %I l where l.OrderNo = $1', vPayLines) using vLink;
            execute format('delete from %I p where p.OrderNo = $1', vPay) using vLink;
            execute format('update %1$I b set PayAmount = coalesce(b.PayAmount, 0) - $1, %2$I = '''''
                           ' where b.OrderNo = $2', vBill, vLinkCol)
              using vPaid, pOrderNo;
            perform p_addpartnerbalance(pSide, vPartner, 0::smallint, vSign * vAmount + vPaid);
            perform p_addaccountamount(vAccount, -vMoney * vPaid);
        end if;

        if pIsUnCheck = 0 and coalesce(pCheckMan, '') <> '' then
            execute format('update %I b set CheckFlag = 1, CheckMan = $1, CheckDate = localtimestamp(0)'
                           ' where b.OrderNo = $2', vBill)
              using pCheckMan, pOrderNo;
        elsif pIsUnCheck = 1 then
            execute format('update %I b set CheckFlag = 0, CheckMan = '''', CheckDate = null'
                           ' where b.OrderNo = $1', vBill)
              using pOrderNo;
        end if;
    elsif pIntType in (1, 2) then
        execute format('select coalesce(p.Amount, 0), p.%1$I, p.RePayType from %2$I p where p.OrderNo = $1'
                       ' for update', vPartnerCol, vPay)
           into vAmount, vPartner, vAccount
          using pOrderNo;
        get diagnostics vRows = row_count;
        if vRows = 0 then
            raise exception 'payment bill % does not exist', pOrderNo using errcode = 'P0002';
        end if;
        perform p_addaccountamount(vAccount, vMoney * vSign * vAmount);
        if pIntType = 1 then
            perform p_addpartnerbalance(pSide, vPartner, 1::smallint, vSign * vAmount);
        end if;
    else
        raise exception 'intType must be 0, 1 or 2, not %', pIntType using errcode = '22023';
    end if;
end;
$$;
GO

-- The purchase side: supplier payables and advances, payments (JHPay).
-- BlnGetJHPay is accepted for the callers' sake: which bill OrderNo names
-- follows from IntType. PayOrderNo numbers the settling payment that
-- IntType 0 with IsQingKuan 1 writes at audit.
create function p_updatejhpay(pOrderNo citext, pIntType smallint, pIsQingKuan smallint, pCheckMan citext,
                              pIsUnCheck smallint, pBlnAddFlag smallint, pBlnGetJHPay smallint,
                              pPayOrderNo citext default null)
returns void
language sql
as $$
    select p_updatepay('JH', pOrderNo, pIntType, pIsQingKuan, pCheckMan, pIsUnCheck, pBlnAddFlag, pPayOrderNo);
$$;
GO

-- The sales side: client receivables and advances, receipts (XSReceive).
create function p_updatexspay(pOrderNo citext, pIntType smallint, pIsQingKuan smallint, pCheckMan citext,
                              pIsUnCheck smallint, pBlnAddFlag smallint, pBlnGetJHPay smallint,
                              pPayOrderNo citext default null)
returns void
language sql
as $$
    select p_updatepay('XS', pOrderNo, pIntType, pIsQingKuan, pCheckMan, pIsUnCheck, pBlnAddFlag, pPayOrderNo);
$$;
GO

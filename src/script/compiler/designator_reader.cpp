/*
 * Parses a designator in two phases. First, readName resolves the leading identifier to a
 * variable, call, constant or type value. Then suffixes loops over '.', '[', '(' and '^' until
 * some other token follows. Before each suffix applies, the current value passes through
 * DesignatorAccess::read, so a property or string element becomes a call before it is indexed. The
 * last value is returned unresolved. Field and element steps build up on one Variable value
 * through withStep. Members, constructors, casts and late-bound accesses become Call nodes made in
 * body_.values. The cursor moves past each part only after that part has matched.
 */
#include "script/compiler/designator_reader.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_time_interface.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/member_accessors.h"
#include "script/compiler/procedure.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_compatibility.h"

namespace tarn::script::compiler {
namespace {

// Whether a name as written is the looked-up name, ignoring ASCII case.
bool isNamed(std::string_view written, const NameKey& key) {
    // A difference in length rules out a match. Otherwise each written character is upper-cased
    // and compared with the key's folded text, so 'count' matches the key COUNT.
    if (written.size() != key.upper.size()) return false;
    for (std::size_t i = 0; i < written.size(); ++i)
        if (toUpperAscii(written[i]) != key.upper[i]) return false;
    return true;
}

// Integers, characters and enumerations convert into one another by their ordinal values.
bool isOrdinal(const Type* type) {
    // A missing type is tested as code 0 rather than dereferenced.
    const std::uint8_t code = type ? type->code() : 0;
    return isIntegerCode(code) || code == tcChar || code == tcWideChar || code == tcEnum;
}

bool isReference(const Type* type) {
    return type && (type->code() == tcClass || type->code() == tcInterface);
}

// The interface behind late-bound calls: IDispatch or an interface descending from it.
bool isDispatch(SymbolTables& tables, Type& type) {
    // The result is false when the type is not an interface, or when no IDISPATCH interface is
    // declared in the tables.
    const InterfaceType* interface = type.as<InterfaceType>();
    const Interface* dispatch = tables.findInterface(NameKey("IDISPATCH"));
    return interface && dispatch && interface->owner->descendsFrom(*dispatch);
}

}  // namespace

// When the first token names nothing, nothing is consumed, so a caller can still try another
// reading, such as Succ or Assigned.
Value* DesignatorReader::tryRead() {
    Value* named = readName();
    return named ? &suffixes(*named) : nullptr;
}

Value& DesignatorReader::read() {
    Value* designated = tryRead();
    if (!designated) body_.cursor.fail(ErrorKind::UnknownIdentifier, body_.cursor.rawToken());
    return *designated;
}

Value* DesignatorReader::readName() {
    TokenCursor& cursor = body_.cursor;
    SymbolTables& tables = body_.tables;
    // The position is taken before any token is consumed, so every value built from this name
    // points at its first character.
    const SourcePosition at = cursor.tokenPosition();
    const NameKey key(cursor.token());
    // With-item members are tried first, so a field of a with record hides a local or global of
    // the same name.
    if (Value* member = withItemMember(key, at)) return member;
    // Result is recognized only after the with members. In a procedure without a result it is an
    // unknown identifier.
    if (key.upper == "RESULT") {
        InternalProcedure& procedure = body_.procedure;
        if (!procedure.parameters.result)
            cursor.fail(ErrorKind::UnknownIdentifier, cursor.rawToken());
        procedure.resultUsed = true;
        cursor.next();
        // A function's result is its parameter 0, a reference to where the caller wants it.
        return &body_.variable(kLocalIndexBias - 1, VariableStorage::ReferenceParameter,
                               *procedure.parameters.result, at);
    }
    // Parameters and locals are searched before globals, so a local hides a global with the same
    // name.
    if (Value* variable = variableNamed(key, at)) return variable;
    // A type name consumes its identifier before typeName looks at the token that follows.
    if (Type* type = tables.types.find(key)) {
        cursor.next();
        return &typeName(*type, at);
    }
    // The identifier is not consumed here, because procedureCall moves past it after repeating the
    // same two lookups.
    if (tables.procedures.findScriptProcedure(key) || tables.findRoutine(key))
        return &procedureCall(key, at);
    // Constants come last, so a variable, type or routine of the same name hides a constant.
    if (const Constant* constant = tables.findConstant(key)) {
        cursor.next();
        return &body_.constant(constant->value, at);
    }
    // The cursor still stands on the identifier.
    return nullptr;
}

Value* DesignatorReader::withItemMember(const NameKey& key, SourcePosition at) {
    // The with items are walked from the last pushed to the first, so the innermost with wins when
    // two items have a member with that name.
    for (auto item = body_.withItems.rbegin(); item != body_.withItems.rend(); ++item) {
        Type& type = *item->type;
        if (const RecordType* record = type.as<RecordType>()) {
            // A record matches only if it has the field, and otherwise the search goes on to the
            // next item. The identifier is left for field to read.
            if (!record->findField(key)) continue;
            return &field(body_.variable(item->operandIndex, VariableStorage::Local, type, at));
        }
        const ClassType* classType = type.as<ClassType>();
        // A class item matches on a method or property name, and classMember reads the identifier.
        // A with item of any other type never matches.
        if (classType && (classType->owner->findMethod(key) || classType->owner->findProperty(key)))
            return &classMember(
                body_.variable(item->operandIndex, VariableStorage::Local, type, at));
    }
    return nullptr;
}

Value* DesignatorReader::variableNamed(const NameKey& key, SourcePosition at) {
    TokenCursor& cursor = body_.cursor;
    InternalProcedure& procedure = body_.procedure;
    const std::vector<ParameterDecl>& parameters = procedure.parameters.parameters;
    // A function's parameters follow its result.
    const std::uint32_t first = procedure.parameters.result ? 1 : 0;
    // Parameter i is addressed as kLocalIndexBias - 1 - number. In a function with parameters a
    // and b, number is i + 1, so a is at kLocalIndexBias - 2 and b at kLocalIndexBias - 3, below
    // Result at kLocalIndexBias - 1.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Parameter names are kept as written strings, so isNamed folds them during the
        // comparison.
        if (!isNamed(parameters[i].name, key)) continue;
        cursor.next();
        const std::uint32_t number = first + static_cast<std::uint32_t>(i);
        return &body_.variable(kLocalIndexBias - 1 - number,
                               parameters[i].byReference() ? VariableStorage::ReferenceParameter
                                                           : VariableStorage::ValueParameter,
                               *parameters[i].type, at);
    }
    // A local that is found is marked used. Its operand index comes from localOperandIndex applied
    // to its position in procedure.locals.
    for (std::size_t i = 0; i < procedure.locals.size(); ++i) {
        Variable& local = *procedure.locals[i];
        if (!local.name.matches(key)) continue;
        local.used = true;
        cursor.next();
        return &body_.variable(localOperandIndex(i), VariableStorage::Local, *local.type, at);
    }
    const auto& globals = body_.tables.globals;
    // Globals are searched from the last declared back to the first, so a later global of the same
    // name wins over an earlier one.
    for (std::size_t i = globals.size(); i-- > 0;) {
        Variable& global = *globals[i];
        if (!global.name.matches(key)) continue;
        global.used = true;
        cursor.next();
        return &body_.variable(static_cast<std::uint32_t>(i), VariableStorage::Global, *global.type,
                               at);
    }
    return nullptr;
}

Value& DesignatorReader::typeName(Type& type, SourcePosition at) {
    TokenCursor& cursor = body_.cursor;
    // After a type name, '(' means a conversion or cast of a single expression.
    if (cursor.accept(tkOpenRound)) {
        Value& operand = body_.expressions.read();
        cursor.expect(tkCloseRound, ErrorKind::CloseRoundExpected);
        return conversion(type, operand, at);
    }
    // A period means a constructor call on a class type.
    if (cursor.is(tkPeriod)) return constructorCall(type, at);
    // A bare type name becomes a tcTypeRef constant holding the number of the type that types.use
    // returns.
    const Type& numbered = body_.tables.types.use(type);
    return body_.constant(ConstantValue::ofInteger(body_.baseType(tcTypeRef), numbered.number), at);
}

// T(x): a checked cast between class and interface types, else a conversion.
Value& DesignatorReader::conversion(Type& targetType, Value& operand, SourcePosition at) {
    // The target is the type returned by use. The operand's type is taken through realType, and a
    // missing type stays null.
    Type& target = body_.tables.types.use(targetType);
    Type* source = operand.type ? operand.type->realType() : nullptr;
    // A runtime cast is needed only between two different class or interface types. When x already
    // has type T, T(x) falls through to the conversion path.
    if (isReference(&target) && isReference(source) && source != &target) {
        MemberAccessors accessors(body_.tables);
        Value& cast = body_.values.make(ValueKind::Call, &target, at);
        // The cast routine comes from the target's owner class or interface. Its arguments are the
        // operand, with no declared type, and the target's number as a U32.
        if (const ClassType* classType = target.as<ClassType>())
            cast.procedure = accessors.cast(*classType->owner);
        else
            cast.procedure = accessors.cast(*target.as<InterfaceType>()->owner);
        cast.arguments.push_back({&operand, nullptr, ParameterMode::Value});
        Type& typeNumber = body_.baseType(tcU32);
        cast.arguments.push_back(
            {&body_.constant(ConstantValue::ofInteger(typeNumber, target.number), at), &typeNumber,
             ParameterMode::Value});
        return cast;
    }
    // Otherwise the types must be compatible with ordinal mixing on, or both must be ordinal. So
    // an enumeration converted to an integer type passes through the ordinal rule even when
    // isCompatible rejects it.
    if (!isCompatible(&target, source, OrdinalMixing::On) &&
        !(isOrdinal(&target) && isOrdinal(source)))
        TokenCursor::failAt(at, ErrorKind::TypeMismatch);
    // A constant operand is folded when foldConversion succeeds. When folding fails, the
    // conversion is still built as a Convert node and no error is reported.
    if (operand.isConstant()) {
        const Folded folded = foldConversion(*operand.constant, target);
        if (folded.succeeded()) return body_.constant(folded.value(), at);
    }
    Value& converted = body_.values.make(ValueKind::Unary, &target, at);
    converted.operation = static_cast<std::uint8_t>(UnaryOperation::Convert);
    converted.left = &operand;
    return converted;
}

// T.Name(...): the constructor gets the number of the class the script names.
Value& DesignatorReader::constructorCall(Type& type, SourcePosition at) {
    TokenCursor& cursor = body_.cursor;
    // A type that is not a class is rejected before the period is consumed.
    const ClassType* classType = type.as<ClassType>();
    if (!classType) cursor.fail(ErrorKind::ClassTypeExpected);
    cursor.next();
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    // Only constructors are looked up here, so T.SomeMethod fails as an unknown identifier.
    const MemberLookup constructor = classType->owner->findConstructor(NameKey(cursor.token()));
    if (!constructor) cursor.fail(ErrorKind::UnknownIdentifier, cursor.rawToken());
    cursor.next();
    Type& numbered = body_.tables.types.use(type);
    // The call's result is the class type itself. Its first argument is the class number, ahead of
    // the arguments read for the constructor's declared parameters.
    Value& call = body_.values.make(ValueKind::Call, &numbered, at);
    call.procedure = MemberAccessors(body_.tables).call(constructor);
    Type& typeNumber = body_.baseType(tcU32);
    call.arguments.push_back(
        {&body_.constant(ConstantValue::ofInteger(typeNumber, numbered.number), at), &typeNumber,
         ParameterMode::Value});
    body_.arguments.read(call, constructor.member->parameters);
    return call;
}

Value& DesignatorReader::procedureCall(const NameKey& key, SourcePosition at) {
    SymbolTables& tables = body_.tables;
    const ParametersDecl* parameters = nullptr;
    std::int32_t number = -1;
    // A script procedure hides a registered routine of the same name. A registered routine gets
    // its procedure number from procedures.enter.
    if (const InternalProcedure* procedure = tables.procedures.findScriptProcedure(key)) {
        parameters = &procedure->parameters;
        number = procedure->number;
    } else {
        // readName calls this only after one of the two lookups succeeded, so when no script
        // procedure matches, findRoutine finds the routine.
        RegProc& routine = *tables.findRoutine(key);
        parameters = &routine.parameters;
        number = tables.procedures.enter(routine);
    }
    body_.cursor.next();
    // A call without a result type is a procedure call. readDesignatorFactor rejects it inside an
    // expression with NoResult.
    Type* result = parameters->result ? &tables.types.use(*parameters->result) : nullptr;
    Value& call = body_.values.make(ValueKind::Call, result, at);
    call.procedure = number;
    body_.arguments.read(call, *parameters);
    return call;
}

Value& DesignatorReader::suffixes(Value& designated) {
    TokenCursor& cursor = body_.cursor;
    Value* value = &designated;
    // Each pass consumes one suffix. The loop ends at the first token that is not a suffix, or at
    // '(' or '^' after a value that is not procedural.
    for (;;) {
        switch (cursor.kind()) {
            case tkPeriod:
            case tkOpenBlock: {
                // The current value is resolved for reading first, so in a.Prop.Field, Prop is
                // read through its getter before Field is taken. Only the final part stays
                // unresolved.
                Value& read = body_.access.read(*value);
                const Type* type = read.type;
                const std::uint8_t code = type ? type->code() : 0;
                if (cursor.is(tkOpenBlock)) {
                    // After '[', an array or string is indexed and a class with a default property
                    // reads that property. A Variant makes a late-bound access with an empty name.
                    // Any other type fails with SemicolonExpected.
                    if (isArrayCode(code) || code == tcString)
                        value = &element(read);
                    else if (code == tcClass && type->as<ClassType>()->owner->defaultProperty())
                        value = &defaultProperty(read);
                    else if (isVariantCode(code))
                        value = &lateBound(read, "", cursor.tokenPosition());
                    else
                        cursor.fail(ErrorKind::SemicolonExpected);
                    // The '[' itself is not consumed here, because each branch reads it.
                    break;
                }
                // After '.', the period is consumed and the member name is left for field,
                // classMember or lateBound to read.
                if (code == tcRecord) {
                    cursor.next();
                    value = &field(read);
                } else if (code == tcClass) {
                    cursor.next();
                    value = &classMember(read);
                } else if (isVariantCode(code) ||
                           (code == tcInterface && isDispatch(body_.tables, *read.type))) {
                    cursor.next();
                    const SourcePosition at = cursor.tokenPosition();
                    const EntityName name = cursor.readIdentifier();
                    value = &lateBound(read, name.written, at);
                } else if (code == tcInterface) {
                    // Interfaces declare no named methods here.
                    cursor.next();
                    const EntityName name = cursor.readIdentifier();
                    // The failure is placed at the object and names the member written after the
                    // period.
                    TokenCursor::failAt(read.position, ErrorKind::UnknownIdentifier, name.written);
                } else {
                    cursor.fail(ErrorKind::SemicolonExpected);
                }
                break;
            }
            case tkOpenRound:
            case tkDereference: {
                Value& read = body_.access.read(*value);
                // After a value that is not procedural, '(' or '^' ends the designator and the
                // token is left for the caller. The value returned is the one from before reading,
                // so a property stays unresolved.
                if (!read.type || read.type->code() != tcProcPtr) return *value;
                value = &callThrough(read);
                break;
            }
            default:
                return *value;
        }
    }
}

Value& DesignatorReader::field(Value& record) {
    TokenCursor& cursor = body_.cursor;
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    const auto& fields = record.type->as<RecordType>()->fields;
    const RecordField* found = record.type->as<RecordType>()->findField(NameKey(cursor.token()));
    if (!found) cursor.fail(ErrorKind::UnknownIdentifier, cursor.rawToken());
    cursor.next();
    AccessStep step;
    // The step number is the field's index in the record's field vector, found by pointer
    // difference, so the third field gives number 2.
    step.number = static_cast<std::uint32_t>(found - fields.data());
    // The step carries the field's real type, which becomes the path's type.
    step.type = found->type->realType();
    return withStep(record, step);
}

// a[i] of an array; s[i] of a string, which stays a string element for its use to resolve.
Value& DesignatorReader::element(Value& array) {
    // The position of '[' is kept for a string element. The index position is kept apart so that a
    // non-integer index is reported where it starts.
    TokenCursor& cursor = body_.cursor;
    const SourcePosition at = cursor.tokenPosition();
    cursor.next();
    const SourcePosition indexAt = cursor.tokenPosition();
    Value& index = body_.expressions.read();
    if (!index.type || !isIntegerCode(index.type->code()))
        TokenCursor::failAt(indexAt, ErrorKind::TypeMismatch);
    cursor.expect(tkCloseBlock, ErrorKind::CloseBlockExpected);
    // The string element is typed Char, with the string as left and the index as right, which is
    // the shape readStringElement and writeStringElement take apart.
    if (array.type->code() == tcString) {
        Value& character = body_.values.make(ValueKind::StringElement, &body_.baseType(tcChar), at);
        character.left = &array;
        character.right = &index;
        return character;
    }
    AccessStep step;
    // Dynamic arrays are marked with inDynamicArray and leave step.low at its default. Static
    // arrays put their declared low bound in the step.
    if (const ArrayType* dynamic = array.type->as<ArrayType>()) {
        step.type = dynamic->element->realType();
        step.inDynamicArray = true;
    } else {
        const StaticArrayType& fixed = *array.type->as<StaticArrayType>();
        step.type = fixed.element->realType();
        step.low = fixed.low;
    }
    // A constant index is rebased during compilation. With low bound 5, a[7] gets number 2 and low
    // is reset to 0.
    if (index.isConstant()) {
        // Numbers below the low bound wrap to a number no array has.
        step.number =
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(index.constant->integer()) -
                                       static_cast<std::uint64_t>(step.low));
        step.low = 0;
    } else {
        // Otherwise the step keeps the index expression together with the low bound.
        step.index = &index;
    }
    return withStep(array, step);
}

Value& DesignatorReader::defaultProperty(Value& object) {
    // The default property is typed by its declared result as given, without types.use. Its index
    // arguments are read in square brackets, starting at the current '['.
    const MemberLookup property = object.type->as<ClassType>()->owner->defaultProperty();
    Value& access = body_.values.make(ValueKind::Property, property.member->parameters.result,
                                      body_.cursor.tokenPosition());
    access.left = &object;
    access.member = property;
    body_.arguments.read(access, property.member->parameters, ArgumentReader::Brackets::Square);
    return access;
}

Value& DesignatorReader::classMember(Value& object) {
    TokenCursor& cursor = body_.cursor;
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    const SourcePosition at = cursor.tokenPosition();
    const NameKey key(cursor.token());
    CompileTimeClass& owner = *object.type->as<ClassType>()->owner;
    // Methods are looked up before properties, so a method hides a property of the same name.
    if (const MemberLookup method = owner.findMethod(key)) {
        cursor.next();
        const ParametersDecl& parameters = method.member->parameters;
        const bool isConstructor = method.member->kind == MemberKind::Constructor;
        // A constructor called on an object returns the object's class type. Any other method
        // returns its declared result through types.use, or nothing.
        Type* result = isConstructor       ? object.type
                       : parameters.result ? &body_.tables.types.use(*parameters.result)
                                           : nullptr;
        Value& call = body_.values.make(ValueKind::Call, result, at);
        call.procedure = MemberAccessors(body_.tables).call(method);
        // The object comes first; a constructor takes the number of the object's class.
        if (isConstructor) {
            Type& typeNumber = body_.baseType(tcU32);
            call.arguments.push_back(
                {&body_.constant(ConstantValue::ofInteger(typeNumber, object.type->number), at),
                 &typeNumber, ParameterMode::Value});
        } else {
            call.arguments.push_back({&object, object.type, ParameterMode::Value});
        }
        body_.arguments.read(call, parameters);
        return call;
    }
    const MemberLookup property = owner.findProperty(key);
    // The property stays an unresolved Property value, and DesignatorAccess later turns it into a
    // getter or setter call.
    if (!property) cursor.fail(ErrorKind::UnknownIdentifier, cursor.rawToken());
    cursor.next();
    Value& access = body_.values.make(
        ValueKind::Property, &body_.tables.types.use(*property.member->parameters.result), at);
    access.left = &object;
    access.member = property;
    // A property without index parameters takes no brackets. An indexed property must be followed
    // by '[' and its arguments.
    if (!property.member->parameters.parameters.empty()) {
        if (!cursor.is(tkOpenBlock)) cursor.fail(ErrorKind::OpenBlockExpected);
        body_.arguments.read(access, property.member->parameters, ArgumentReader::Brackets::Square);
    }
    return access;
}

// v.Name(a, b), v.Name[a, b] and v.Name := x on a Variant or IDispatch: a call of
// IDispatchInvoke with the arguments (and the value written, last) as an array of Variant.
Value& DesignatorReader::lateBound(Value& object, std::string name, SourcePosition at) {
    TokenCursor& cursor = body_.cursor;
    SymbolTables& tables = body_.tables;
    // The routine's number and its declared parameters are both fetched by name. The argument
    // types below follow that declaration: the object, a Boolean that marks a property set, the
    // member name, and the array of arguments.
    const std::uint32_t invoke = body_.routine("IDISPATCHINVOKE");
    const ParametersDecl& declared = tables.findRoutine(NameKey("IDISPATCHINVOKE"))->parameters;
    Value& list = body_.values.make(ValueKind::ArrayConstructor, nullptr, at);
    const bool round = cursor.is(tkOpenRound);
    // Round and square brackets are read the same way, each closed by its own kind of bracket. An
    // empty pair gives an empty list, and no brackets give no arguments.
    if (round || cursor.is(tkOpenBlock)) {
        const ScriptTokenKind close = round ? tkCloseRound : tkCloseBlock;
        cursor.next();
        if (!cursor.is(close)) {
            do {
                list.arguments.push_back(
                    {&body_.expressions.read(), nullptr, ParameterMode::Value});
            } while (cursor.accept(tkComma));
        }
        cursor.expect(close, round ? ErrorKind::CloseRoundExpected : ErrorKind::CloseBlockExpected);
    }
    // A ':=' right after the access makes it a property set. The value is read here and appended
    // as the last element, so v.Name[i] := x passes the list [i, x] with the flag True.
    const bool propertySet = cursor.accept(tkAssignment);
    if (propertySet)
        list.arguments.push_back({&body_.expressions.read(), nullptr, ParameterMode::Value});
    // The result type is IDispatchInvoke's declared result, even for a property set.
    Value& call = body_.values.make(ValueKind::Call, &tables.types.use(*declared.result), at);
    call.procedure = static_cast<std::int32_t>(invoke);
    const auto& parameters = declared.parameters;
    call.arguments.push_back({&object, parameters[0].type, ParameterMode::Value});
    call.arguments.push_back(
        {&body_.constant(ConstantValue::ofInteger(*tables.booleanType, propertySet), at),
         parameters[1].type, ParameterMode::Value});
    call.arguments.push_back(
        {&body_.constant(ConstantValue::ofBytes(body_.baseType(tcString), std::move(name)), at),
         parameters[2].type, ParameterMode::Value});
    call.arguments.push_back({&list, parameters[3].type, ParameterMode::Value});
    return call;
}

Value& DesignatorReader::callThrough(Value& procedural) {
    TokenCursor& cursor = body_.cursor;
    const ParametersDecl& parameters = procedural.type->as<ProceduralType>()->parameters;
    Type* result = parameters.result ? &body_.tables.types.use(*parameters.result) : nullptr;
    Value& call = body_.values.make(ValueKind::Call, result, cursor.tokenPosition());
    // The call keeps the procedural value as its callee instead of a procedure number.
    call.callee = &procedural;
    // A '^' calls without arguments and is accepted only when the procedural type declares no
    // parameters. Otherwise the arguments are read starting at '('.
    if (cursor.accept(tkDereference)) {
        if (!parameters.parameters.empty()) cursor.fail(ErrorKind::InvalidNumberOfParameters);
    } else {
        body_.arguments.read(call, parameters);
    }
    return call;
}

Value& DesignatorReader::withStep(Value& value, const AccessStep& step) {
    // A Variable grows in place: its step list lengthens and its type becomes the step's type. So
    // a.b[1].c stays one Variable with three steps.
    if (value.kind == ValueKind::Variable) {
        value.steps.push_back(step);
        value.type = step.type;
        return value;
    }
    // Any other value, such as a call result, becomes the base of a new Variable with one step.
    // The new Variable has the step's type and is placed at the base's position.
    Value& path = body_.values.make(ValueKind::Variable, step.type, value.position);
    path.base = &value;
    path.steps.push_back(step);
    return path;
}

}  // namespace tarn::script::compiler
